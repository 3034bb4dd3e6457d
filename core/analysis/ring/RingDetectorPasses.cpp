/*
 * Orders refined icons and drops overlapping ones: sortIcons ranks them by coverage, then
 * thinness, and suppressOverlaps, which expects that order, keeps an icon only if no higher-ranked
 * icon already kept sits too close.
 */
#include "analysis/ring/RingDetectorPasses.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "common/TotalOrder.h"

namespace veldrin::core::ring_passes {

void sortIcons(std::vector<EnemyIcon>& icons) {
    // Insertion sort: stable, allocation-free, and the list holds one icon per peak.
    const auto before = [](const EnemyIcon& a, const EnemyIcon& b) {
        const int byCoverage = total_order::compare(a.coverage, b.coverage);
        return byCoverage > 0 || (byCoverage == 0 && total_order::compare(a.thinness, b.thinness) > 0);
    };
    for (std::size_t i = 1; i < icons.size(); ++i) {
        const EnemyIcon icon = icons[i];
        std::size_t j = i;
        // Stops at the first icon the moved one does not strictly outrank, so equal icons keep
        // their input order.
        while (j > 0 && before(icon, icons[j - 1])) {
            icons[j] = icons[j - 1];
            --j;
        }
        icons[j] = icon;
    }
}

std::vector<EnemyIcon> suppressOverlaps(const std::vector<EnemyIcon>& sorted) {
    std::vector<EnemyIcon> kept;
    kept.reserve(sorted.size());
    for (const EnemyIcon& icon : sorted) {
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&icon](const EnemyIcon& k) {
            const double dx = icon.x - k.x;
            const double dy = icon.y - k.y;
            // Squared distances avoid a square root; with radii 10 and 8 the limit is 9, so a
            // centre 8 px away (64 < 81) is dropped.
            const double limit = 0.9 * std::max(icon.radius, k.radius);
            return dx * dx + dy * dy < limit * limit;
        });
        if (!overlaps) {
            kept.push_back(icon);
        }
    }
    return kept;
}

}  // namespace veldrin::core::ring_passes
