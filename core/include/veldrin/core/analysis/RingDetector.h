#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// A closed range of ring radii in pixels, first..last; empty when last < first.
struct RadiusRange {
    std::int32_t first = 0;
    std::int32_t last = -1;

    bool empty() const { return last < first; }

    static constexpr std::string_view RECORD_NAME = "RadiusRange";
    static constexpr std::array<std::string_view, 2> FIELD_NAMES{"first", "last"};
    auto fields() const { return std::tie(first, last); }
};

// Finds the red-ringed enemy champion icons on a square, rectified minimap.
//
// Three passes: a coarse pass on the 2-px grid (every second radius, a box-sum prefilter on the red mask's
// integral image, then a 32-angle ring probe with early exit), peak picking on the coarse coverage map, and a
// fine pass of the configured number of angles over 5×5 centres and every radius around each peak; the icons
// are ordered by coverage, then thinness (both descending) and overlapping ones are suppressed. The plain
// version of these steps, in analysis/reference/RingDetection.cpp, is the definition: detect returns exactly
// its icons.
//
// The detector holds only its configuration and is immutable: detect may run on several threads at once.
// The first detection with a new set of colour thresholds builds a table of the red colours (about 70 ms,
// 2 MiB, shared by every detector with those thresholds); after the first frames of a given side, a
// detection allocates nothing but the returned list.
class RingDetector {
public:
    // The minimap side, px, for which the scale-dependent distances are written; scale s = side / 320.
    static constexpr std::int32_t REFERENCE_SIZE = 320;

    explicit RingDetector(RingDetectorConfig config);

    const RingDetectorConfig& config() const { return config_; }

    // The icons of the minimap, ordered by coverage then thinness (descending), overlapping ones removed.
    // Fails with std::invalid_argument "El minimapa debe venir rectificado (cuadrado)" for a non-square
    // image, and with std::invalid_argument "Failed requirement." for a negative `angles` when the radius
    // range of the image is not empty. An empty radius range (an image too small for the configured radii)
    // and `angles` 0 give an empty list.
    std::vector<EnemyIcon> detect(const RgbImage& minimap) const;

    // The ring radii searched in an image of side n: max(3, ceil(minRadiusFrac·n)) .. floor(maxRadiusFrac·n),
    // saturated to 32-bit integers (NaN gives 0); may be empty. 11..16 at 320 px with the defaults.
    RadiusRange radiusRange(std::int32_t n) const;

private:
    RingDetectorConfig config_;
};

}  // namespace veldrin::core
