#pragma once

#include <cstdint>

#include "analysis/colour/RedTable.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// The side estimator's red pixels of one minimap, before smoothing.
struct SideCounts {
    std::int32_t topRight = 0;
    std::int32_t bottomLeft = 0;
};

// Pixels that `table` calls red on the even rows and even columns of the minimap's top-left n×n square,
// n = min(width, height): top-right where (x − y)/n > 0.25 and bottom-left where (x − y)/n < −0.25, the
// quotient divided in double (reference::countSideRed says the same the plain way). Four pixels per step,
// decided by the table's colour bounds where they are exact.
SideCounts countSideRed(const RgbImage& minimap, const RedTable& table);

}  // namespace veldrin::core
