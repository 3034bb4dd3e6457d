#include "veldrin/core/map/MapZones.h"

#include <array>
#include <cmath>
#include <limits>

namespace veldrin::core {

namespace {

// The lane paths in minimap fractions, indexed top, middle, bottom.
struct LaneTable {
    std::array<std::vector<Point>, 3> paths{
        std::vector<Point>{Point{0.08, 0.55}, Point{0.08, 0.08}, Point{0.55, 0.08}},
        std::vector<Point>{Point{0.28, 0.72}, Point{0.72, 0.28}},
        std::vector<Point>{Point{0.45, 0.92}, Point{0.92, 0.92}, Point{0.92, 0.45}},
    };
};

const LaneTable& laneTable() {
    static const LaneTable table;  // built on first use, thread-safe by the language's static initialisation
    return table;
}

// The smaller of two distances, where a NaN on either side wins: one unusable segment makes the answer
// unusable instead of being silently skipped.
double minOrNaN(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return b < a ? b : a;
}

}  // namespace

Zone MapZones::classify(double x, double y) {
    const double h = 1.0 - y;  // height above the bottom edge
    const double s = x + h;    // s < 1 is the blue half, below the river diagonal
    if (x < 0.26 && h < 0.26 && s < 0.42) {
        return Zone::BLUE_BASE;
    }
    if (x > 0.74 && h > 0.74 && s > 1.58) {
        return Zone::RED_BASE;
    }
    if (x < 0.14 || h > 0.86) {
        return Zone::TOP_LANE;  // left edge or top edge
    }
    if (h < 0.14 || x > 0.86) {
        return Zone::BOT_LANE;  // bottom edge or right edge
    }
    if (std::fabs(x - h) < 0.09) {
        return Zone::MID_LANE;  // the bottom-left to top-right diagonal
    }
    if (std::fabs(s - 1.0) < 0.08) {
        return h > x ? Zone::RIVER_TOP : Zone::RIVER_BOT;
    }
    // h > x is the upper-left half, above the middle diagonal (the top-lane side).
    if (h > x && s < 1.0) {
        return Zone::JUNGLE_BLUE_TOP;
    }
    if (s < 1.0) {
        return Zone::JUNGLE_BLUE_BOT;
    }
    if (h > x) {
        return Zone::JUNGLE_RED_TOP;
    }
    return Zone::JUNGLE_RED_BOT;
}

const std::vector<Point>* MapZones::lanePath(Role role) {
    switch (role) {
        case Role::TOP:
            return &laneTable().paths[0];
        case Role::MID:
            return &laneTable().paths[1];
        case Role::BOT:
        case Role::SUPPORT:
            return &laneTable().paths[2];
        case Role::JUNGLE:
            break;
    }
    return nullptr;
}

std::optional<double> MapZones::distanceToLane(double x, double y, Role role) {
    const std::vector<Point>* path = lanePath(role);
    if (path == nullptr) {
        return std::nullopt;
    }
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i + 1 < path->size(); ++i) {
        const Point& a = (*path)[i];
        const Point& b = (*path)[i + 1];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        // Projection of the position onto the segment, as a fraction of its length, kept on the segment.
        double t = 0.0;
        if (length2 != 0.0) {
            t = ((x - a.x) * dx + (y - a.y) * dy) / length2;
            t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        }
        const double distance = std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
        best = minOrNaN(best, distance);
    }
    return best;
}

bool MapZones::isOwnJungle(Zone zone, Side side) {
    switch (side) {
        case Side::BLUE:
            return zone == Zone::JUNGLE_BLUE_TOP || zone == Zone::JUNGLE_BLUE_BOT;
        case Side::RED:
            return zone == Zone::JUNGLE_RED_TOP || zone == Zone::JUNGLE_RED_BOT;
    }
    return false;
}

}  // namespace veldrin::core
