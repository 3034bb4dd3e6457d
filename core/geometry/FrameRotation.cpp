#include "veldrin/core/geometry/FrameRotation.h"

#include <stdexcept>
#include <string>

namespace veldrin::core {

// Maps points between a raw frame and its upright view for a rotation of 0, 90, 180 or 270
// degrees. The constructor refuses every other angle, so the default branches mean 0. uprightToRaw
// undoes rawToUpright. normalizedUprightQuadToRaw scales a quad given in 0..1 of the upright frame
// to pixels, then maps each corner back to raw.
FrameRotation::FrameRotation(std::int32_t rawWidth, std::int32_t rawHeight, std::int32_t degrees)
    : rawWidth_(rawWidth), rawHeight_(rawHeight), degrees_(degrees) {
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) {
        throw std::invalid_argument("Rotación no soportada: " + std::to_string(degrees));
    }
}

Point FrameRotation::rawToUpright(double x, double y) const {
    const double w = rawWidth_;
    const double h = rawHeight_;
    switch (degrees_) {
        case 90:
            // At 90 degrees the raw height becomes the upright width. For example, on a 100x50 raw
            // frame, raw (10, 0) maps to upright (50, 10), and uprightToRaw maps (50, 10) back to
            // (10, 0).
            return {h - y, x};
        case 180:
            return {w - x, h - y};
        case 270:
            return {y, w - x};
        default:
            return {x, y};
    }
}

Point FrameRotation::uprightToRaw(double xu, double yu) const {
    const double w = rawWidth_;
    const double h = rawHeight_;
    switch (degrees_) {
        case 90:
            return {yu, h - xu};
        case 180:
            return {w - xu, h - yu};
        case 270:
            return {w - yu, xu};
        default:
            return {xu, yu};
    }
}

Quad FrameRotation::normalizedUprightQuadToRaw(const Quad& q) const {
    const double uw = uprightWidth();
    const double uh = uprightHeight();
    const auto toRaw = [&](const Point& c) { return uprightToRaw(c.x * uw, c.y * uh); };
    return Quad{toRaw(q.tl), toRaw(q.tr), toRaw(q.br), toRaw(q.bl)};
}

}  // namespace veldrin::core
