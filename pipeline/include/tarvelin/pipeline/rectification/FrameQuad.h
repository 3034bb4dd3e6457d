#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/geometry/Point.h"

namespace tarvelin::pipeline {

using veldrin::core::Point;

// The app's minimap quadrilateral: four corners tl, tr, br, bl in normalised raw-frame coordinates (x 0 -> 1
// from left to right and y 0 -> 1 from top to bottom of the frame exactly as the source delivers it, before
// any rotation). The labels are those of the user's handles and need not match the geometry; upright()
// relabels them by position in the picture the user sees.
struct FrameQuad {
    Point tl;
    Point tr;
    Point br;
    Point bl;

    // The quad a fresh install starts with: the middle of the frame.
    static constexpr FrameQuad defaultQuad() { return {{0.3, 0.25}, {0.7, 0.25}, {0.7, 0.75}, {0.3, 0.75}}; }
    // The whole frame, corners in their natural roles.
    static constexpr FrameQuad wholeFrame() { return {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}; }

    std::array<Point, 4> corners() const { return {tl, tr, br, bl}; }

    // Relabels the corners by where they lie in the upright picture of a source that delivers its frames
    // turned `rotationDegrees` (0, 90, 180, 270) clockwise away from what the user sees: each corner is
    // mapped into the upright unit square, then tl = smallest x + y, tr = largest x − y, br = largest x + y,
    // bl = smallest x − y, with strict comparisons so that the corner met first (tl, tr, br, bl) wins a tie.
    // A degenerate quad may give one corner two labels. Fails with "Rotación no soportada: " + degrees.
    FrameQuad upright(std::int32_t rotationDegrees) const;

    // Stored text form: the core's quad text form (veldrin::core::Quad::serialize), "x,y;x,y;x,y;x,y"
    // (tl;tr;br;bl) with the shortest round-trip doubles, e.g. "0.3,0.25;0.7,0.25;0.7,0.75;0.3,0.75".
    std::string serialized() const;

    // Lenient reader of the stored form: ";"-pieces and ","-sub-pieces that are empty are dropped, sub-pieces
    // that do not read as a number are dropped, a piece gives a point only with exactly two numbers left
    // (others are ignored), and the text gives a quad only with exactly four points. No range check. Never
    // fails: anything else is absent.
    static std::optional<FrameQuad> parse(std::string_view text);

    static constexpr std::string_view RECORD_NAME = "FrameQuad";
    static constexpr std::array<std::string_view, 4> FIELD_NAMES{"tl", "tr", "br", "bl"};
    auto fields() const { return std::tie(tl, tr, br, bl); }
};

// Bit-pattern equality of the corners (0.0 and -0.0 differ, equal NaNs are equal).
inline bool operator==(const FrameQuad& a, const FrameQuad& b) {
    return veldrin::core::record::recordEquals(a, b);
}

inline std::ostream& operator<<(std::ostream& out, const FrameQuad& q) {
    return out << veldrin::core::toString(q);
}

}  // namespace tarvelin::pipeline
