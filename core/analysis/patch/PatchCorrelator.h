#pragma once

#include <cstddef>

#include "veldrin/core/analysis/Patch.h"

namespace veldrin::core {

// Patch::zncc of one patch against a few others at once. Per channel, the products are rounded to float and
// summed in double in cell order; the score is (0 + red + green + blue) / 3 (reference::zncc, the
// definition). When the patches' least magnitudes prove every order of the sums exact, the products are
// summed in vector lanes instead.
class PatchCorrelator {
public:
    // Most patches per call.
    static constexpr std::size_t MAX_OTHERS = 3;

    // out[k] = patch.zncc(*others[k]) for k < count (1..MAX_OTHERS).
    static void zncc(const Patch& patch, const Patch* const* others, std::size_t count, double* out);
};

}  // namespace veldrin::core
