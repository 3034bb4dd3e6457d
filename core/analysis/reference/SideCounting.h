#pragma once

#include <cstdint>

#include "veldrin/core/image/RgbImage.h"

// The side estimator's count written the plain way: the definition of what SideEstimator::add counts on
// each frame before smoothing.
namespace veldrin::core::reference {

struct SideRedCounts {
    std::int32_t topRight = 0;
    std::int32_t bottomLeft = 0;
};

// Strictly red pixels (SideEstimator::isRed) on the even rows and even columns of the minimap's top-left n×n
// square, n = min(width, height): top-right where (x − y)/n > 0.25 and bottom-left where (x − y)/n < −0.25,
// the quotient divided in double. The diagonal band between them says nothing about the side.
SideRedCounts countSideRed(const RgbImage& minimap);

}  // namespace veldrin::core::reference
