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
// (reference::normalise, the definition). The two long sums are latency-bound in cell order. The normaliser
// adds in vector lanes instead, but only when a check proves that the result cannot differ from the in-order
// one; otherwise it computes the patch in order.
class PatchNormaliser {
public:
    // colours[c][i]: channel c (red, green, blue) of the i-th cell of Patch::cellMask(); channels: the
    // patch's.
    static void normalise(const Patch::Channels& colours, Patch::Channels& channels);
};

}  // namespace veldrin::core
