/*
 * Tests Warp::toSquare, which resamples the area of a frame under a quad into a size-by-size
 * image. Outputs are compared exactly against referencePixel, which maps sub-cell centres of the
 * unit square through Homography::unitSquareTo(quad), samples the frame bilinearly at each centre
 * and averages with half-up rounding. Whether one sample or a 2×2 grid is used depends on the
 * quad's mean side over the output size, and the tests pin where that switches. They also check
 * that area outside the frame comes out black, that the output alpha byte is set to opaque, and
 * when a passed-in output image is reused. The expected messages for a bad size and for degenerate
 * quads are fixed as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "veldrin/core/geometry/Homography.h"
#include "veldrin/core/geometry/Warp.h"

namespace veldrin::core {
namespace {

// A frame of random colours with random alpha bytes, which the warp must not carry through.
RgbImage noiseFrame(std::int32_t width, std::int32_t height, unsigned seed) {
    // Seeded so each test sees the same noise on every run; each raw 32-bit draw fills the alpha
    // byte too.
    std::mt19937 random(seed);
    // Casting before multiplying keeps the pixel count in size_t instead of int32 arithmetic.
    std::vector<std::int32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto& p : pixels) {
        p = static_cast<std::int32_t>(random());
    }
    return RgbImage(width, height, std::move(pixels));
}

// The warp of one output pixel from its definition: n×n samples at the centres of the pixel's sub-cells of
// the unit square, averaged and rounded half up.
std::int32_t referencePixel(const RgbImage& frame, const Homography& h, std::int32_t size, std::int32_t n,
                            std::int32_t x, std::int32_t y) {
    // sum collects each channel over all n·n samples; sampleBilinear writes three channels into
    // sample starting at offset 0.
    std::array<double, 3> sum{};
    std::array<double, 3> sample{};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Point p =
                h.map((1.0 / size) * ((1.0 / n) * (j + 0.5) + x), (1.0 / size) * ((1.0 / n) * (i + 0.5) + y));
            frame.sampleBilinear(p.x, p.y, sample, 0);
            for (int c = 0; c < 3; ++c) {
                sum[c] += sample[c];
            }
        }
    }
    std::int32_t channels[3];
    for (int c = 0; c < 3; ++c) {
        // floor(v + 0.5) rounds halves up, so a mean of 127.5 becomes 128.
        channels[c] = static_cast<std::int32_t>(std::floor(sum[c] / (n * n) + 0.5));
    }
    return RgbImage::rgb(channels[0], channels[1], channels[2]);
}

// n must equal the grid size Warp picks for this quad and size, or the exact comparison fails.
void expectMatchesReference(const RgbImage& frame, const Quad& quad, std::int32_t size, std::int32_t n) {
    const RgbImage out = Warp::toSquare(frame, quad, size);
    const Homography h = Homography::unitSquareTo(quad);
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            ASSERT_EQ(out.get(x, y), referencePixel(frame, h, size, n, x, y)) << x << "," << y;
        }
    }
}

TEST(Warp, SameSizeReproducesTheFrameWithOpaqueAlpha) {
    const RgbImage frame = noiseFrame(640, 640, 1);
    // A same-size axis-aligned quad puts every sample on a pixel centre, so the output is the
    // frame with its alpha byte replaced by 0xFF.
    const RgbImage out = Warp::toSquare(frame, Quad::rect(0, 0, 640, 640), 640);
    ASSERT_EQ(out.width(), 640);
    ASSERT_EQ(out.height(), 640);
    for (std::int32_t y = 0; y < 640; ++y) {
        for (std::int32_t x = 0; x < 640; ++x) {
            ASSERT_EQ(out.get(x, y), static_cast<std::int32_t>(0xFF000000u | (frame.get(x, y) & 0xFFFFFF)))
                << x << "," << y;
        }
    }
}

TEST(Warp, HalfSizeAveragesEachTwoByTwoBlock) {
    const RgbImage frame = noiseFrame(640, 640, 2);
    // At ratio 2 each output pixel's 2×2 samples fall at 2x + 0.5 and 2x + 1.5, the centres of its
    // block's four frame pixels, so the output is their mean.
    const RgbImage out = Warp::toSquare(frame, Quad::rect(0, 0, 640, 640), 320);
    int mismatches = 0;
    for (std::int32_t y = 0; y < 320; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            const std::int32_t block[4] = {frame.get(2 * x, 2 * y), frame.get(2 * x + 1, 2 * y),
                                           frame.get(2 * x, 2 * y + 1), frame.get(2 * x + 1, 2 * y + 1)};
            const auto mean = [&](std::int32_t (*channel)(std::int32_t)) {
                const int sum = channel(block[0]) + channel(block[1]) + channel(block[2]) + channel(block[3]);
                return sum / 4.0;
            };
            const double expected[3] = {mean(RgbImage::red), mean(RgbImage::green), mean(RgbImage::blue)};
            const std::int32_t got[3] = {RgbImage::red(out.get(x, y)), RgbImage::green(out.get(x, y)),
                                         RgbImage::blue(out.get(x, y))};
            for (int c = 0; c < 3; ++c) {
                // Exact halves may land either side after the mapping's last-bit error; all else rounds
                // alike.
                if (expected[c] - std::floor(expected[c]) == 0.5) {
                    // For an exact half, a result one half above or below the mean counts as a
                    // match.
                    mismatches += std::abs(got[c] - expected[c]) != 0.5;
                } else {
                    mismatches += got[c] != std::floor(expected[c] + 0.5);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Warp, SupersamplesFromARatioOfOneAndAHalf) {
    const RgbImage frame = noiseFrame(40, 40, 3);
    // Mean side / size = 1.49 samples once per pixel, 1.5 averages 2×2.
    expectMatchesReference(frame, Quad::rect(0, 0, 14.9, 14.9), 10, 1);
    expectMatchesReference(frame, Quad::rect(0, 0, 15, 15), 10, 2);
    // The two really differ on this frame, so the threshold is what the comparison above pins.
    EXPECT_FALSE(Warp::toSquare(frame, Quad::rect(0, 0, 15, 15), 10).get(3, 3) ==
                 referencePixel(frame, Homography::unitSquareTo(Quad::rect(0, 0, 15, 15)), 10, 1, 3, 3));
}

TEST(Warp, PerspectiveQuadMatchesPointwiseSampling) {
    const RgbImage frame = noiseFrame(120, 90, 4);
    // The first quad's mean side is about 83, a ratio of about 2.2 to size 37, so it gets 2×2. The
    // second's is about 42.5, a ratio of about 1.15, so it gets one sample.
    expectMatchesReference(frame, Quad{{10.25, 5}, {100, 12.5}, {110, 80}, {3, 70.75}}, 37, 2);
    expectMatchesReference(frame, Quad{{10.25, 5}, {60, 12.5}, {55, 40}, {3, 44}}, 37, 1);
}

TEST(Warp, OutsideTheFrameBlendsTowardsBlack) {
    std::vector<std::int32_t> white(16, static_cast<std::int32_t>(0x00FFFFFFu));  // alpha 0 on purpose
    const RgbImage frame(4, 4, std::move(white));
    // The quad starts half a pixel in and spans twice the frame's width: output column x samples at frame
    // x + 1, so the left half is inside, the right half is black.
    const RgbImage out = Warp::toSquare(frame, Quad::rect(0.5, 0, 8, 4), 8);
    // Column 1 samples frame x = 2, between two white pixel centres, so it is full white, and its
    // alpha is 0xFF even though the frame's alpha is 0.
    EXPECT_EQ(static_cast<std::uint32_t>(out.get(1, 4)), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<std::uint32_t>(out.get(6, 4)), 0xFF000000u);
    // Column 3 samples on the frame's right edge: half white, half black.
    EXPECT_LT(RgbImage::red(out.get(3, 4)), 255);
    EXPECT_GT(RgbImage::red(out.get(3, 4)), 0);
    // A quad far outside the frame covers no frame pixel, so every output pixel is opaque black.
    const RgbImage away = Warp::toSquare(frame, Quad::rect(1000, 1000, 4, 4), 4);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(static_cast<std::uint32_t>(away.get(x, y)), 0xFF000000u);
        }
    }
}

TEST(Warp, ReusesAnOutputOfExactlyTheRightSize) {
    const RgbImage frame = noiseFrame(64, 64, 5);
    const Quad quad = Quad::rect(0, 0, 64, 64);
    const RgbImage fresh = Warp::toSquare(frame, quad, 32);

    // An output passed by pointer with exactly size by size dimensions is written in place and
    // returned as that same image.
    RgbImage reuse = RgbImage::blank(32, 32);
    const RgbImage out = Warp::toSquare(frame, quad, 32, &reuse);
    EXPECT_TRUE(out.sameImage(reuse));
    EXPECT_EQ(reuse.get(7, 9), fresh.get(7, 9));

    // A wrong-sized image is not used: a new 32×32 image comes back, and the one passed in keeps
    // the zeros that blank filled it with.
    RgbImage wrongSize = RgbImage::blank(20, 20);
    const RgbImage other = Warp::toSquare(frame, quad, 32, &wrongSize);
    EXPECT_FALSE(other.sameImage(wrongSize));
    EXPECT_EQ(other.width(), 32);
    for (std::int32_t v : wrongSize.pixels()) {
        ASSERT_EQ(v, 0);
    }
    // Matching width alone is not enough: 32 by 31 is refused too.
    RgbImage notSquare = RgbImage::blank(32, 31);
    EXPECT_FALSE(Warp::toSquare(frame, quad, 32, &notSquare).sameImage(notSquare));
}

TEST(Warp, Failures) {
    const RgbImage frame = noiseFrame(8, 8, 6);
    const auto message = [&](const Quad& quad, std::int32_t size) -> std::string {
        try {
            Warp::toSquare(frame, quad, size);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "<no error>";
    };
    // The message repeats size as both width and height, since the output is square.
    EXPECT_EQ(message(Quad::rect(0, 0, 8, 8), 0), "Dimensiones inválidas: 0x0");
    EXPECT_EQ(message(Quad::rect(0, 0, 8, 8), -3), "Dimensiones inválidas: -3x-3");
    EXPECT_EQ(message(Quad{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 4), "Esquinas degeneradas (colineales)");
    // A NaN corner is reported with the same message as collinear corners.
    EXPECT_EQ(message(Quad{{0, 0}, {NAN, 0}, {8, 8}, {0, 8}}, 4), "Esquinas degeneradas (colineales)");
}

}  // namespace
}  // namespace veldrin::core
