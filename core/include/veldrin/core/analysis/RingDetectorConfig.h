#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "veldrin/core/common/ValueRecord.h"

namespace veldrin::core {

// Tuning of the ring detector. The defaults are the values the gank alert session analyses with; the
// analyzer derives a wider variant for its radius calibration. A copy with some fields overridden is a plain
// struct copy followed by assignments (`auto wide = config; wide.minCoverage = 0.95;`).
struct RingDetectorConfig {
    // Colour of a ring pixel (HSV in 32-bit float, as Hsv computes it).
    float hueFrom = 340.0f;                // start of the red hue range, degrees; the range wraps through 0
    float hueTo = 40.0f;                   // end of the red hue range, degrees (inclusive)
    float minSaturation = 90.0f / 255.0f;  // least saturation of a red pixel, 0..1 (0.3529412)
    float minValue = 80.0f / 255.0f;       // least value (max channel / 255) of a red pixel (0.3137255)

    // Geometry of a ring, relative to the minimap side: 0.034..0.052 is 11..16 px at 320 px.
    double minRadiusFrac = 0.034;  // smallest ring radius / image side
    double maxRadiusFrac = 0.052;  // largest ring radius / image side

    // Acceptance.
    double minCoverage = 0.6;  // least fraction of probe angles whose ring band holds a red pixel
    std::int32_t angles = 48;  // probe angles of the fine pass (the coarse pass always uses 32)

    static constexpr std::string_view RECORD_NAME = "RingDetectorConfig";
    static constexpr std::array<std::string_view, 8> FIELD_NAMES{
        "hueFrom",       "hueTo",         "minSaturation", "minValue",
        "minRadiusFrac", "maxRadiusFrac", "minCoverage",   "angles"};
    auto fields() const {
        return std::tie(hueFrom, hueTo, minSaturation, minValue, minRadiusFrac, maxRadiusFrac, minCoverage,
                        angles);
    }
};

}  // namespace veldrin::core
