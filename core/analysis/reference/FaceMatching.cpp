#include "analysis/reference/FaceMatching.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/TotalOrder.h"
#include "veldrin/core/analysis/IconMatcher.h"

// How a face inside a ring is compared with the jungler's portrait.
//
// A patch describes a round region by its colours: the square of half-side `radius` around the centre is cut
// into a 24×24 grid and the 448 cells whose centres lie inside the inscribed circle are kept (Patch::
// cellMask). A cell's colour is the mean of f×f bilinear samples spread evenly over it, f = ceil(cell side)
// limited to 2..6, each channel rounded to float. Each channel is then centred to mean 0 and scaled to
// length 1, so that brightness and contrast drop out of the comparison.
//
// Two patches are compared by zero-mean normalised cross-correlation (ZNCC): the dot product of each channel
// pair, averaged over the three channels; 1 for the same face, near 0 for unrelated ones.
//
// The matcher takes the face inside the ring (radius · FACE_FRACTION, the ring itself left out) and scores it
// against every patch of the template (one per zoom). When the best score reaches REFINE_MIN_SCORE the face
// may be the jungler slightly off-centre, so the eight faces one grid cell away are scored as well.
namespace veldrin::core::reference {

Patch::Channels cellColours(const RgbImage& image, double cx, double cy, double radius) {
    const double cell = (radius + radius) / Patch::GRID;
    const std::int32_t f = Patch::subSamples(radius);
    Patch::Channels colours{};
    const std::vector<std::int32_t>& mask = Patch::cellMask();
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::int32_t column = mask[i] % Patch::GRID;
        const std::int32_t row = mask[i] / Patch::GRID;
        // Samples in rows, then columns; each channel summed in double in that order.
        std::array<double, 3> sums{};
        std::array<double, 3> sample{};
        for (std::int32_t j = 0; j < f; ++j) {
            for (std::int32_t k = 0; k < f; ++k) {
                image.sampleBilinear(cx - radius + cell * (column + (k + 0.5) / f),
                                     cy - radius + cell * (row + (j + 0.5) / f), sample, 0);
                for (std::size_t c = 0; c < 3; ++c) {
                    sums[c] += sample[c];
                }
            }
        }
        for (std::size_t c = 0; c < 3; ++c) {
            colours[c][i] = static_cast<float>(sums[c] / (f * f));
        }
    }
    return colours;
}

Patch::Channels normalise(const Patch::Channels& colours) {
    Patch::Channels out{};
    for (std::size_t c = 0; c < 3; ++c) {
        // The mean and the length are summed in double, in cell order.
        double sum = 0.0;
        for (const float v : colours[c]) {
            sum += v;
        }
        const double mean = sum / Patch::CELLS;
        double squares = 0.0;
        for (std::size_t i = 0; i < Patch::CELLS; ++i) {
            const double d = colours[c][i] - mean;
            out[c][i] = static_cast<float>(d);
            squares += d * d;
        }
        const double norm = std::sqrt(squares);
        for (float& v : out[c]) {
            // The centred value as stored (a float), divided by the length in double.
            v = norm < 1e-6 ? 0.0f : static_cast<float>(v / norm);
        }
    }
    return out;
}

Patch::Channels extract(const RgbImage& image, double cx, double cy, double radius) {
    return normalise(cellColours(image, cx, cy, radius));
}

double zncc(const Patch::Channels& a, const Patch::Channels& b) {
    std::array<double, 3> dots{};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < Patch::CELLS; ++i) {
            const float product = a[c][i] * b[c][i];  // rounded to float, summed in double in cell order
            dots[c] += product;
        }
    }
    return (0.0 + dots[0] + dots[1] + dots[2]) / 3;
}

double iconScore(const RgbImage& minimap, const EnemyIcon& icon, const ChampionTemplate& championTemplate) {
    const double face = icon.radius * IconMatcher::FACE_FRACTION;
    const double step = face / 12;  // one grid cell: the patch spans 2·face over 24 cells
    // The centred face against every template patch; the best score in the total order of doubles.
    const Patch::Channels centred = extract(minimap, icon.x, icon.y, face);
    double best = -1.0;
    for (const Patch& p : championTemplate.patches) {
        best = total_order::max(best, zncc(centred, p.channels()));
    }
    if (best < IconMatcher::REFINE_MIN_SCORE) {
        return best;
    }
    // The eight faces one cell away, rows first; a score replaces the best only when strictly greater.
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            const Patch::Channels shifted = extract(minimap, icon.x + step * dx, icon.y + step * dy, face);
            for (const Patch& p : championTemplate.patches) {
                const double value = zncc(shifted, p.channels());
                if (value > best) {
                    best = value;
                }
            }
        }
    }
    return best;
}

}  // namespace veldrin::core::reference
