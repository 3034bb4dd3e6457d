#pragma once

#include <array>
#include <cmath>
#include <string_view>
#include <tuple>

#include "veldrin/core/common/ValueRecord.h"

namespace veldrin::core {

// A point in double precision; x grows to the right, y downwards.
struct Point {
    double x = 0.0;
    double y = 0.0;

    // Euclidean distance, as hypot so that large coordinates do not overflow.
    double distanceTo(const Point& o) const { return std::hypot(x - o.x, y - o.y); }

    static constexpr std::string_view RECORD_NAME = "Point";
    static constexpr std::array<std::string_view, 2> FIELD_NAMES{"x", "y"};
    auto fields() const { return std::tie(x, y); }
};

}  // namespace veldrin::core
