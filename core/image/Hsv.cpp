/*
 * HSV helpers on 0..255 channel values. hue gives degrees in [0, 360), or -1 when all channels are
 * equal. saturation and value give 0..1. hueInRange accepts ranges that wrap past 360.
 */
#include "veldrin/core/image/Hsv.h"

#include <algorithm>
#include <cmath>

namespace veldrin::core {

float Hsv::hue(std::int32_t r, std::int32_t g, std::int32_t b) {
    const std::int32_t max = std::max({r, g, b});
    const std::int32_t min = std::min({r, g, b});
    if (max == min) {
        return -1.0f;
    }
    const auto d = static_cast<float>(max - min);
    float h = 0.0f;
    if (r >= g && r >= b) {
        h = static_cast<float>(g - b) / d * 60.0f;
    } else if (g >= b) {  // g is the maximum
        h = static_cast<float>(b - r) / d * 60.0f + 120.0f;
    } else {
        h = static_cast<float>(r - g) / d * 60.0f + 240.0f;
    }
    // Only the red branch can go negative. For example, r = 255, g = 0, b = 51 gives -12, which
    // becomes 348.
    if (h < 0.0f) {
        h += 360.0f;
    }
    return h;
}

float Hsv::saturation(std::int32_t r, std::int32_t g, std::int32_t b) {
    const std::int32_t max = std::max({r, g, b});
    const std::int32_t min = std::min({r, g, b});
    if (max == 0) {
        return 0.0f;
    }
    return static_cast<float>(max - min) / static_cast<float>(max);
}

float Hsv::value(std::int32_t r, std::int32_t g, std::int32_t b) {
    return static_cast<float>(std::max({r, g, b})) / 255.0f;
}

bool Hsv::hueInRange(float hue, float from, float to) {
    if (hue < 0.0f) {
        return false;
    }
    // The double fmod brings any bound into [0, 360). For example, -20 becomes 340.
    const float lo = std::fmod(std::fmod(from, 360.0f) + 360.0f, 360.0f);
    const float hi = std::fmod(std::fmod(to, 360.0f) + 360.0f, 360.0f);
    if (lo <= hi) {
        return lo <= hue && hue <= hi;
    }
    // This handles a wrapping range. For example, 340 to 40 accepts 350 and 10 but not 200.
    return hue >= lo || hue <= hi;
}

}  // namespace veldrin::core
