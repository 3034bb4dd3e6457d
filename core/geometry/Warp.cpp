/*
 * Resamples the part of a frame inside a quad into a size x size square image. Each output pixel's
 * centre, or a 2x2 grid inside it when the quad is much larger, is taken as a point of the unit
 * square. That point goes through the homography from the unit square to the quad and is sampled
 * bilinearly from the frame. The samples are averaged per channel and packed as opaque ARGB.
 */
#include "veldrin/core/geometry/Warp.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/Rounding.h"
#include "veldrin/core/geometry/Homography.h"

namespace veldrin::core {

RgbImage Warp::toSquare(const RgbImage& frame, const Quad& quad, std::int32_t size, RgbImage* reuse) {
    // reuse serves only when it already measures size x size; otherwise a fresh blank image is
    // made.
    const bool reusable = reuse != nullptr && reuse->width() == size && reuse->height() == size;
    RgbImage out = reusable ? *reuse : RgbImage::blank(size, size);

    const Homography h = Homography::unitSquareTo(quad);
    const std::span<const double, 9> m = h.m();

    // Quad pixels per output pixel; from 1.5 on each output pixel averages 2×2 samples.
    const double ratio = quad.meanSide() / size;
    // A ratio that rounds to 2 or more, so 1.5 or above, picks 2x2. For example, a mean side of
    // 300 into size 200 gives 1.5, so each pixel averages 4 samples. A NaN ratio throws.
    const std::int32_t n = roundToIntOrThrow(ratio) > 1 ? 2 : 1;
    const double invSize = 1.0 / size;
    const double invN = 1.0 / n;
    const double samples = static_cast<double>(n * n);

    std::array<double, 3> sample{};
    std::array<double, 3> acc{};
    std::int32_t* dst = out.data();
    const auto channel = [samples](double sum) {
        return std::clamp(roundToIntOrThrow(sum / samples), 0, 255);
    };
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            acc = {0.0, 0.0, 0.0};
            for (std::int32_t i = 0; i < n; ++i) {
                // Sample i sits at the centre of its 1/n strip of output row y, in unit-square
                // units. For n = 2 and size 100, row 0 uses v = 0.0025 and v = 0.0075.
                const double v = invSize * (invN * (i + 0.5) + y);
                for (std::int32_t j = 0; j < n; ++j) {
                    const double u = invSize * (invN * (j + 0.5) + x);
                    // The mapping of Homography::map, inline.
                    const double w = m[8] + (m[6] * u + m[7] * v);
                    const double mx = (m[2] + (m[0] * u + m[1] * v)) / w;
                    const double my = (m[5] + (m[3] * u + m[4] * v)) / w;
                    frame.sampleBilinear(mx, my, sample, 0);
                    acc[0] += sample[0];
                    acc[1] += sample[1];
                    acc[2] += sample[2];
                }
            }
            const std::int32_t r = channel(acc[0]);
            const std::int32_t g = channel(acc[1]);
            const std::int32_t b = channel(acc[2]);
            // Alpha is set to 0xFF. Channels were clamped to 0..255, so no channel spills into its
            // neighbour.
            dst[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(r) << 16 |
                                          static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b));
        }
    }
    return out;
}

}  // namespace veldrin::core
