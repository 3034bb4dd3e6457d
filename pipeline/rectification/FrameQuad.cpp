/*
 * Holds a quadrilateral of frame points in normalised units. It can reorder its corners by where
 * they fall once the frame is turned upright, and it converts to and from text. serialized writes
 * through the core Quad type. parse reads semicolon-separated points, each made of two
 * comma-separated numbers, and keeps them in the order given as tl, tr, br and bl.
 */
#include "tarvelin/pipeline/rectification/FrameQuad.h"

#include <vector>

#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/NumberText.h"
#include "veldrin/core/geometry/FrameRotation.h"
#include "veldrin/core/geometry/Quad.h"

namespace tarvelin::pipeline {

namespace {

// Splits on one separator, dropping empty pieces.
std::vector<std::string_view> splitNonEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A missing separator gives npos, which is clamped to the end, so the last piece is still
        // taken and start then moves past the end: "a;;b" yields "a" and "b".
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

}  // namespace

FrameQuad FrameQuad::upright(std::int32_t rotationDegrees) const {
    // The frame as the unit square: in normalised units both orientations of the picture are 1 × 1, so for
    // a quarter turn this is exactly x_up = 1 − y, y_up = x.
    const veldrin::core::FrameRotation rotation(1, 1, rotationDegrees);
    const std::array<Point, 4> raw = corners();
    std::size_t tlIndex = 0;
    std::size_t trIndex = 0;
    std::size_t brIndex = 0;
    std::size_t blIndex = 0;
    double minSum = 0.0;
    double maxDiff = 0.0;
    double maxSum = 0.0;
    double minDiff = 0.0;
    // Each corner is judged after rotation. The smallest x + y is top-left, the largest x + y is
    // bottom-right, the largest x − y is top-right, and the smallest x − y is bottom-left. Strict
    // comparisons keep the earliest index on ties.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const Point p = rotation.rawToUpright(raw[i].x, raw[i].y);
        const double sum = p.x + p.y;
        const double diff = p.x - p.y;
        if (i == 0) {
            minSum = maxSum = sum;
            minDiff = maxDiff = diff;
            continue;
        }
        if (sum < minSum) {
            minSum = sum;
            tlIndex = i;
        }
        if (diff > maxDiff) {
            maxDiff = diff;
            trIndex = i;
        }
        if (sum > maxSum) {
            maxSum = sum;
            brIndex = i;
        }
        if (diff < minDiff) {
            minDiff = diff;
            blIndex = i;
        }
    }
    // The chosen corners are returned in their raw, unrotated coordinates; only their order
    // changes.
    return {raw[tlIndex], raw[trIndex], raw[brIndex], raw[blIndex]};
}

std::string FrameQuad::serialized() const {
    return veldrin::core::Quad{tl, tr, br, bl}.serialize();
}

std::optional<FrameQuad> FrameQuad::parse(std::string_view text) {
    std::vector<Point> points;
    for (std::string_view piece : splitNonEmpty(text, ';')) {
        std::vector<double> numbers;
        for (std::string_view sub : splitNonEmpty(piece, ',')) {
            try {
                numbers.push_back(veldrin::core::parseDecimal(sub));
            } catch (const veldrin::core::NumberFormatError&) {
                // not a number: dropped
            }
        }
        // Pieces with any count of numbers other than two are skipped, so "1,x,2" still gives the
        // point (1, 2) while "1,2,3" gives none.
        if (numbers.size() == 2) {
            points.push_back({numbers[0], numbers[1]});
        }
    }
    if (points.size() != 4) {
        return std::nullopt;
    }
    return FrameQuad{points[0], points[1], points[2], points[3]};
}

}  // namespace tarvelin::pipeline
