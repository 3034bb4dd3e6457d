#pragma once

#include <cstdint>

#include "veldrin/core/geometry/Point.h"
#include "veldrin/core/geometry/Quad.h"

namespace veldrin::core {

// Converts coordinates between a camera's raw frame (the sensor's fixed orientation) and the upright picture
// the user sees, for a clockwise rotation of 0, 90, 180 or 270 degrees. No rounding or clamping: points
// outside the frame map outside the picture and back, and the two directions are exact inverses.
class FrameRotation {
public:
    // Fails with std::invalid_argument "Rotación no soportada: " + degrees for any other angle.
    FrameRotation(std::int32_t rawWidth, std::int32_t rawHeight, std::int32_t degrees);

    std::int32_t rawWidth() const { return rawWidth_; }
    std::int32_t rawHeight() const { return rawHeight_; }
    std::int32_t degrees() const { return degrees_; }
    // The sides swap for a quarter turn.
    std::int32_t uprightWidth() const { return degrees_ % 180 == 0 ? rawWidth_ : rawHeight_; }
    std::int32_t uprightHeight() const { return degrees_ % 180 == 0 ? rawHeight_ : rawWidth_; }

    Point rawToUpright(double x, double y) const;
    Point uprightToRaw(double xu, double yu) const;

    // A quad in fractions 0..1 of the upright picture as a quad in raw pixels, corner roles kept: the raw tl
    // is where the upright top-left lies, so warping it gives an upright result.
    Quad normalizedUprightQuadToRaw(const Quad& q) const;

private:
    std::int32_t rawWidth_;
    std::int32_t rawHeight_;
    std::int32_t degrees_;
};

}  // namespace veldrin::core
