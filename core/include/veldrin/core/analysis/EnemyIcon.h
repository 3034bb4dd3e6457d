#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "veldrin/core/common/ValueRecord.h"

namespace veldrin::core {

// One red ring found on the minimap, in minimap pixels. Pixel (i, j) spans i..i+1 × j..j+1, so a ring centred
// on pixel column i has x = i + 0.5.
struct EnemyIcon {
    double x = 0.0;         // centre column
    double y = 0.0;         // centre row
    double radius = 0.0;    // ring radius, px (an integer radius, or the mean of equally good ones)
    double coverage = 0.0;  // fraction 0..1 of probe angles whose ring band holds a red pixel
    double thinness = 0.0;  // fraction 0..1 of probe angles that hit red with a not-all-red band just inside

    static constexpr std::string_view RECORD_NAME = "EnemyIcon";
    static constexpr std::array<std::string_view, 5> FIELD_NAMES{"x", "y", "radius", "coverage", "thinness"};
    auto fields() const { return std::tie(x, y, radius, coverage, thinness); }
};

}  // namespace veldrin::core
