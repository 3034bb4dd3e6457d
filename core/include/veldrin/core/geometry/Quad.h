#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/geometry/Point.h"

namespace veldrin::core {

// Four corners of a quadrilateral, always in the order top-left, top-right, bottom-right, bottom-left
// (clockwise on screen). No shape check: corners may be crossed or coincident. Units are the user's: frame
// pixels for warping, fractions of the upright picture for FrameRotation.
//
// Text form: "x_tl,y_tl;x_tr,y_tr;x_br,y_br;x_bl,y_bl" with the core's shortest round-trip doubles and no
// blanks, e.g. "0.0,0.0;1.0,0.0;1.0,1.0;0.0,1.0" for the unit square. It is persisted in the settings map.
struct Quad {
    Point tl;
    Point tr;
    Point br;
    Point bl;

    // [tl, tr, br, bl].
    std::array<Point, 4> corners() const { return {tl, tr, br, bl}; }

    // Mean length of the four sides, summed tl-tr, tr-br, br-bl, bl-tl in that order, then times 0.25.
    double meanSide() const;

    // The quad text form.
    std::string serialize() const;

    // tl = (x, y), tr = (x + w, y), br = (x + w, y + h), bl = (x, y + h).
    static Quad rect(double x, double y, double w, double h);

    // Reads the quad text form. Absent for absent or blank text and for a number of ";"-parts other than 4.
    // Every part is read before the parts are counted: a piece that is not a number (an empty one included,
    // as after a trailing ";") fails with NumberFormatError, a part with fewer than two numbers with
    // std::out_of_range. Blanks around numbers are trimmed; numbers after a part's second are ignored.
    static std::optional<Quad> parse(std::optional<std::string_view> s);

    static constexpr std::string_view RECORD_NAME = "Quad";
    static constexpr std::array<std::string_view, 4> FIELD_NAMES{"tl", "tr", "br", "bl"};
    auto fields() const { return std::tie(tl, tr, br, bl); }
};

}  // namespace veldrin::core
