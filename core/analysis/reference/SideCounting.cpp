/*
 * Counts red pixels on every second row and column of the minimap's top-left n×n square, n the
 * smaller side, splitting them into those well above and well below the diagonal running from
 * top-left to bottom-right.
 */
#include "analysis/reference/SideCounting.h"

#include <algorithm>

#include "veldrin/core/analysis/SideEstimator.h"

namespace veldrin::core::reference {

SideRedCounts countSideRed(const RgbImage& minimap) {
    const std::int32_t n = std::min(minimap.width(), minimap.height());
    SideRedCounts counts;
    for (std::int32_t y = 0; y < n; y += 2) {
        for (std::int32_t x = 0; x < n; x += 2) {
            if (!SideEstimator::isRed(minimap.get(x, y))) {
                continue;
            }
            // Pixels with |x − y| up to n/4 count for neither side; for n = 320, (200, 100) gives
            // 0.3125 and counts top-right.
            const double quotient = static_cast<double>(x - y) / n;
            counts.topRight += quotient > 0.25 ? 1 : 0;
            counts.bottomLeft += quotient < -0.25 ? 1 : 0;
        }
    }
    return counts;
}

}  // namespace veldrin::core::reference
