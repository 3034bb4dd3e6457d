#pragma once

#include <optional>
#include <vector>

#include "veldrin/core/geometry/Point.h"
#include "veldrin/core/map/MapEnums.h"

namespace veldrin::core {

// What the core knows about the map as seen on the minimap. Positions are fractions of the minimap side:
// x from 0 (left edge) to 1 (right edge), y from 0 (top edge) to 1 (bottom edge). The blue base is the
// bottom-left corner, the red base the top-right one; the top lane runs along the left and top edges, the
// bottom lane along the bottom and right edges, the middle lane along the bottom-left to top-right diagonal
// and the river along the other diagonal. Distances are Euclidean in the same fraction units.
//
// Stateless: every operation may be called from any thread.
struct MapZones {
    // The zone of a position; every input (also outside 0..1, or NaN) yields a zone. Allocates nothing.
    static Zone classify(double x, double y);

    // The lane a role plays in, as an ordered path of points (SUPPORT shares the bottom lane); nullptr for
    // JUNGLE. The table is built once, on first use, and lives for the whole process.
    static const std::vector<Point>* lanePath(Role role);

    // Distance from the position to the role's lane path; absent exactly when the role has no lane (JUNGLE).
    // NaN when the position makes any segment's distance NaN.
    static std::optional<double> distanceToLane(double x, double y, Role role);

    // Whether the zone is one of the two jungle quarters that belong to the side.
    static bool isOwnJungle(Zone zone, Side side);
};

}  // namespace veldrin::core
