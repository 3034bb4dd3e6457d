#include "veldrin/core/analysis/RingDetector.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "analysis/ring/RingDetectorPasses.h"
#include "analysis/ring/RingDetectorWorkspace.h"
#include "common/Rounding.h"
#include "veldrin/core/common/Errors.h"

namespace veldrin::core {

RingDetector::RingDetector(RingDetectorConfig config) : config_(config) {}

RadiusRange RingDetector::radiusRange(std::int32_t n) const {
    const std::int32_t first = std::max(3, saturatingInt(std::ceil(config_.minRadiusFrac * n)));
    const std::int32_t last = saturatingInt(std::floor(config_.maxRadiusFrac * n));
    return {first, last};
}

std::vector<EnemyIcon> RingDetector::detect(const RgbImage& minimap) const {
    if (minimap.width() != minimap.height()) {
        throw std::invalid_argument("El minimapa debe venir rectificado (cuadrado)");
    }
    const std::int32_t n = minimap.width();
    const RadiusRange radii = radiusRange(n);
    if (radii.empty()) {
        return {};  // the image is too small for the configured radii: no ring can be probed
    }
    require(config_.angles >= 0);
    // With no fine angle every coverage is 0/0 and no candidate qualifies; a NaN coverage threshold admits no
    // coarse peak. Both end with no icon, so neither is computed.
    if (config_.angles == 0 || std::isnan(config_.minCoverage)) {
        return {};
    }

    const double s = n / static_cast<double>(REFERENCE_SIZE);
    // Farthest sample from a centre: the outer ring circle of the largest radius, at most n - 1 pixels (probe
    // samples farther away than that are dropped, see FlatProbe).
    const std::int32_t reach = std::min(roundToInt(std::max(radii.last + 1.5 * s, 1.0)), n - 1);
    RingDetectorWorkspace& ws = RingDetectorWorkspace::local();
    const RedTable& table = ws.table(config_);
    ws.prepare(n, reach);

    ring_passes::buildMask(minimap, table, ws);
    if (!ring_passes::coarsePass(config_, radii, s, ws)) {
        return {};
    }
    ring_passes::refinePeaks(config_, radii, s, ws);
    ring_passes::sortIcons(ws.icons);
    return ring_passes::suppressOverlaps(ws.icons);
}

}  // namespace veldrin::core
