#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace veldrin::core {

// Conversions from double to a 32-bit int saturate at the int range; NaN gives 0.
inline std::int32_t saturatingInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);  // truncation toward zero
}

// Truncation toward zero, saturating.
inline std::int32_t truncToInt(double v) {
    return saturatingInt(v);
}

// Rounding half up: floor(v + 0.5), saturating, NaN gives 0.
inline std::int32_t roundToInt(double v) {
    return saturatingInt(std::floor(v + 0.5));
}

// Rounding half up where a NaN is a caller's fault rather than a value.
inline std::int32_t roundToIntOrThrow(double v) {
    if (std::isnan(v)) {
        throw std::invalid_argument("Cannot round NaN value.");
    }
    return roundToInt(v);
}

}  // namespace veldrin::core
