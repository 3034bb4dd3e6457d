/*
 * Defines the circular colour patch: the grid cells inside the disc, how many sub-samples each
 * cell takes, and entry points that extract a patch through PatchSampler and correlate two patches
 * through PatchCorrelator.
 */
#include "veldrin/core/analysis/Patch.h"

#include <cmath>

#include "analysis/patch/PatchCorrelator.h"
#include "analysis/patch/PatchSampler.h"
#include "common/Rounding.h"

namespace veldrin::core {
const std::vector<std::int32_t>& Patch::cellMask() {
    // Computed once: cell centres mapped to -1..1 on both axes, kept when they lie inside the unit
    // disc.
    static const std::vector<std::int32_t> mask = [] {
        std::vector<std::int32_t> cells;
        cells.reserve(CELLS);
        for (std::int32_t row = 0; row < GRID; ++row) {
            for (std::int32_t column = 0; column < GRID; ++column) {
                const double v = (row + 0.5) / GRID * 2 - 1;
                const double u = (column + 0.5) / GRID * 2 - 1;
                if (v * v + u * u <= 1) {
                    cells.push_back(row * GRID + column);
                }
            }
        }
        return cells;
    }();
    return mask;
}

std::int32_t Patch::subSamples(double radius) {
    const double cell = (radius + radius) / GRID;
    // One cell is 2r/GRID pixels wide. With a grid of 24, radius 30 gives 2.5, rounded up to 3
    // sub-samples per axis.
    const std::int32_t f = saturatingInt(std::ceil(cell));
    if (f > MAX_SUB_SAMPLES) {
        return MAX_SUB_SAMPLES;
    }
    // Cells up to two pixels wide all take 2, so radius 10 (0.83, rounded up to 1) gives 2.
    if (f < 3) {
        return 2;
    }
    return f;
}

Patch Patch::extract(const RgbImage& image, double cx, double cy, double radius) {
    PatchSampler sampler(image, radius, {&cx, 1}, {&cy, 1});
    return sampler.extract(0, 0);
}

double Patch::zncc(const Patch& other) const {
    const Patch* others[] = {&other};
    double value = 0.0;
    PatchCorrelator::zncc(*this, others, 1, &value);
    return value;
}

}  // namespace veldrin::core
