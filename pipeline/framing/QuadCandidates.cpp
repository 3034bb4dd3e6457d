/*
 * Builds candidate quadrilaterals from detected edge lines, pairing nearly horizontal lines as top
 * and bottom and nearly vertical ones as left and right. Corners come from line crossings, and
 * each side is scored by how much of it its line covers. squareLike checks lengths, proportions,
 * corner angles and winding. Survivors are ranked by mean cover and thinned greedily, so no kept
 * quad nearly repeats a better one.
 */
#include "framing/QuadCandidates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvelin::pipeline::framing {

namespace {

// Where a horizontal and a vertical line cross.
cv::Point2d crossing(const EdgeLine& h, const EdgeLine& v) {
    // With the horizontal line as y = slope·x + offset and the vertical as x = slope·y + offset,
    // substituting the first into the second and solving gives x.
    const double x = (v.slope * h.offset + v.offset) / (1.0 - h.slope * v.slope);
    return {x, h.across(x)};
}

// The share of the side from `a` to `b` (along the line's own axis) that the line covers.
double cover(const EdgeLine& line, double a, double b) {
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    if (hi - lo <= 1e-9) {
        return 0.0;
    }
    const double overlap = std::max(0.0, std::min(hi, line.to) - std::max(lo, line.from));
    const double fill = std::min(1.0, line.pixels / std::max(1.0, line.length()));
    return overlap / (hi - lo) * fill;
}

double angleBetween(cv::Point2d u, cv::Point2d v) {
    const double c = (u.x * v.x + u.y * v.y) / (std::hypot(u.x, u.y) * std::hypot(v.x, v.y));
    // Clamped because rounding can push the cosine just past ±1, where acos has no value.
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

bool squareLike(const Corners& q, double minSide, double maxSide) {
    const std::array<double, 4> side{cv::norm(q[1] - q[0]), cv::norm(q[2] - q[1]), cv::norm(q[3] - q[2]),
                                     cv::norm(q[0] - q[3])};
    for (const double s : side) {
        if (s < minSide || s > maxSide) {
            return false;
        }
    }
    const auto ratio = [](double a, double b) { return std::max(a, b) / std::min(a, b); };
    // Opposite sides must be within 1.5 of each other (100 and 160 fail), and the two pairs' sums
    // within MAX_ASPECT.
    if (ratio(side[0], side[2]) > MAX_SIDE_RATIO || ratio(side[1], side[3]) > MAX_SIDE_RATIO ||
        ratio(side[0] + side[2], side[1] + side[3]) > MAX_ASPECT) {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2d before = q[(i + 3) % 4] - q[i];
        const cv::Point2d after = q[(i + 1) % 4] - q[i];
        if (std::abs(angleBetween(before, after) - 90.0) > MAX_CORNER_SKEW_DEGREES) {
            return false;
        }
        // Clockwise on screen (y down): every turn the same way, so the quad is convex and not folded.
        if (after.x * before.y - after.y * before.x <= 0.0) {
            return false;
        }
    }
    return true;
}

bool nearDuplicate(const Corners& a, const Corners& b, double duplicate) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (cv::norm(a[i] - b[i]) > duplicate) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<QuadCandidate> quadCandidates(const std::vector<EdgeLine>& lines, double minSide, double maxSide,
                                          std::size_t keep, double duplicate) {
    std::vector<const EdgeLine*> rows;
    std::vector<const EdgeLine*> columns;
    for (const EdgeLine& line : lines) {
        (line.horizontal ? rows : columns).push_back(&line);
    }
    std::vector<QuadCandidate> found;
    for (const EdgeLine* top : rows) {
        for (const EdgeLine* bottom : rows) {
            const double midX = 0.25 * (top->from + top->to + bottom->from + bottom->to);
            // Measured at the middle of both lines' spans. Lines paired in the wrong order give a
            // negative height, below minSide.
            const double height = bottom->across(midX) - top->across(midX);
            if (height < minSide || height > maxSide) {
                continue;
            }
            for (const EdgeLine* left : columns) {
                const double midY = 0.5 * (top->across(midX) + bottom->across(midX));
                for (const EdgeLine* right : columns) {
                    const double width = right->across(midY) - left->across(midY);
                    if (width < minSide || width > maxSide ||
                        std::max(width, height) / std::min(width, height) > MAX_ASPECT) {
                        continue;
                    }
                    // Corners in tl, tr, br, bl order, the order nearDuplicate compares and
                    // squareLike's winding test expects.
                    const Corners q{crossing(*top, *left), crossing(*top, *right), crossing(*bottom, *right),
                                    crossing(*bottom, *left)};
                    const std::array<double, 4> covers{
                        cover(*top, q[0].x, q[1].x), cover(*right, q[1].y, q[2].y),
                        cover(*bottom, q[3].x, q[2].x), cover(*left, q[0].y, q[3].y)};
                    // One poorly covered side rejects the quad even when the others are fully
                    // covered.
                    if (*std::min_element(covers.begin(), covers.end()) < MIN_SIDE_COVER ||
                        !squareLike(q, minSide, maxSide)) {
                        continue;
                    }
                    found.push_back({q, 0.25 * (covers[0] + covers[1] + covers[2] + covers[3])});
                }
            }
        }
    }
    // Best cover first; std::sort leaves ties in no defined order.
    std::sort(found.begin(), found.end(),
              [](const QuadCandidate& a, const QuadCandidate& b) { return a.cover > b.cover; });
    std::vector<QuadCandidate> kept;
    for (const QuadCandidate& candidate : found) {
        if (kept.size() >= keep) {
            break;
        }
        // Only kept candidates are compared, so a dropped duplicate never blocks a later one.
        const bool duplicateOfKept = std::any_of(kept.begin(), kept.end(), [&](const QuadCandidate& k) {
            return nearDuplicate(k.corners, candidate.corners, duplicate);
        });
        if (!duplicateOfKept) {
            kept.push_back(candidate);
        }
    }
    return kept;
}

}  // namespace tarvelin::pipeline::framing
