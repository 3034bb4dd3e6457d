#pragma once

#include <array>

#include "veldrin/core/analysis/Patch.h"

namespace veldrin::core {

// Turns the mean colours of a patch's cells into the patch's channels. The arithmetic, channel by channel:
//
//   mean = (sum of double(v) in cell order) / 448
//   d_i  = double(v_i) − mean, stored as float(d_i)
//   norm = sqrt(sum of d_i·d_i in double, in cell order)
//   out_i = 0 when norm < 1e-6 (a flat channel), else float(double(float(d_i)) / norm)
//
// The two long sums are latency-bound in cell order. The normaliser adds in vector lanes instead, but only
// when a check proves that the result cannot differ from the in-order one; otherwise it computes the channel
// in order.
class PatchNormaliser {
public:
    // colours[c][i]: channel c (red, green, blue) of the i-th cell of Patch::cellMask(); channels: the
    // patch's. `wide`: use 256-bit vectors (only when the processor has AVX2); the results are the same
    // either way.
    static void normalise(const std::array<Patch::Channel, 3>& colours,
                          std::array<Patch::Channel, 3>& channels, bool wide);
};

}  // namespace veldrin::core
