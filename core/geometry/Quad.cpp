/*
 * Text form and geometry helpers for Quad. serialize writes the corners as "x,y" pairs joined by
 * ';'. parse reads that form back. It returns nullopt for absent or blank text or for a corner
 * count other than four, and lets exceptions from readCorner propagate.
 */
#include "veldrin/core/geometry/Quad.h"

#include <stdexcept>
#include <vector>

#include "common/Text.h"
#include "veldrin/core/common/NumberText.h"

namespace veldrin::core {
namespace {

// Reads one ";"-part: every ","-piece is trimmed and read as a number, then the first two make the point.
Point readCorner(std::string_view part) {
    double first = 0.0;
    double second = 0.0;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = part.find(',', start);
        const std::string_view piece =
            part.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const double value = parseDecimal(trimWhitespace(piece));
        if (count == 0) {
            first = value;
        } else if (count == 1) {
            second = value;
        }
        ++count;
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // A part without a comma, such as "5", has one number and throws std::out_of_range. Pieces
    // after the second are parsed but otherwise unused, so "1,2,3" gives (1, 2).
    if (count < 2) {
        throw std::out_of_range("Index 1 out of bounds for length " + std::to_string(count));
    }
    return Point{first, second};
}

}  // namespace

double Quad::meanSide() const {
    // The mean side is the average of the four edge lengths. For rect(0, 0, 4, 2) it is (4 + 2 + 4
    // + 2) / 4 = 3.
    return (tl.distanceTo(tr) + tr.distanceTo(br) + br.distanceTo(bl) + bl.distanceTo(tl)) * 0.25;
}

std::string Quad::serialize() const {
    std::string out;
    bool firstCorner = true;
    for (const Point& p : corners()) {
        if (!firstCorner) {
            out += ';';
        }
        firstCorner = false;
        out += formatDouble(p.x);
        out += ',';
        out += formatDouble(p.y);
    }
    return out;
}

Quad Quad::rect(double x, double y, double w, double h) {
    // Corners go top-left, top-right, bottom-right, bottom-left, with y growing downward.
    return Quad{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

std::optional<Quad> Quad::parse(std::optional<std::string_view> s) {
    if (!s.has_value() || isBlank(*s)) {
        return std::nullopt;
    }
    // Every part is read before they are counted, so a bad number anywhere fails even when the count is off.
    std::vector<Point> points;
    std::size_t start = 0;
    while (true) {
        const std::size_t semicolon = s->find(';', start);
        points.push_back(readCorner(s->substr(
            start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start)));
        if (semicolon == std::string_view::npos) {
            break;
        }
        start = semicolon + 1;
    }
    // A well-formed text with three corners gives nullopt, not an exception.
    if (points.size() != 4) {
        return std::nullopt;
    }
    return Quad{points[0], points[1], points[2], points[3]};
}

}  // namespace veldrin::core
