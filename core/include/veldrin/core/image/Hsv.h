#pragma once

#include <cstdint>

namespace veldrin::core {

// HSV helpers on channel integers 0..255, computed in 32-bit float arithmetic with every operation rounded
// to float, so that every colour test of the core gives the same answer bit for bit.
struct Hsv {
    // Hue in degrees, 0 <= h < 360, or -1 for a grey pixel (max == min).
    static float hue(std::int32_t r, std::int32_t g, std::int32_t b);
    // (max - min) / max, or 0 when max is 0.
    static float saturation(std::int32_t r, std::int32_t g, std::int32_t b);
    // max / 255.
    static float value(std::int32_t r, std::int32_t g, std::int32_t b);
    // True when hue lies in from..to (degrees, inclusive), a range that may wrap through 0 degrees. The
    // bounds are normalised to 0..360 with fmodf; hue itself is not, and the grey marker -1 is never in
    // range.
    static bool hueInRange(float hue, float from, float to);
};

}  // namespace veldrin::core
