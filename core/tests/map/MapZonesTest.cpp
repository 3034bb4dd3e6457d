#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "veldrin/core/map/MapZones.h"

namespace veldrin::core {
namespace {

struct ZoneCase {
    double x;
    double y;
    Zone expected;
};

TEST(MapZones, ClassifiesTheRegionsOfTheMinimap) {
    const std::vector<ZoneCase> cases{
        {0.10, 0.90, Zone::BLUE_BASE},
        {0.20, 0.90, Zone::BLUE_BASE},
        {0.90, 0.10, Zone::RED_BASE},
        {0.30, 0.90, Zone::BOT_LANE},
        // The top-left corner belongs to the top lane, the bottom-right one to the bottom lane.
        {0.05, 0.05, Zone::TOP_LANE},
        {0.95, 0.95, Zone::BOT_LANE},
        {0.10, 0.70, Zone::TOP_LANE},
        {0.50, 0.50, Zone::MID_LANE},
        {0.30, 0.30, Zone::RIVER_TOP},
        {0.70, 0.70, Zone::RIVER_BOT},
        {0.25, 0.50, Zone::JUNGLE_BLUE_TOP},
        {0.50, 0.75, Zone::JUNGLE_BLUE_BOT},
        {0.50, 0.25, Zone::JUNGLE_RED_TOP},
        {0.75, 0.50, Zone::JUNGLE_RED_BOT},
        // The middle lane is a band 0.09 either side of its diagonal.
        {0.58, 0.50, Zone::MID_LANE},
        {0.60, 0.50, Zone::JUNGLE_RED_BOT},
    };
    for (const ZoneCase& c : cases) {
        EXPECT_EQ(MapZones::classify(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(MapZones, PositionOnAThresholdFallsThroughToTheNextTest) {
    // Each pair: exactly on a threshold (the strict test fails), then just inside it. The coordinates are
    // chosen so that 1 - y and x + (1 - y) are exact: 1 - 0.14 == 0.86 and 0.2 + 0.22 == 0.42 in doubles.
    const std::vector<ZoneCase> cases{
        {0.26, 0.95, Zone::BOT_LANE},        {0.25, 0.95, Zone::BLUE_BASE},
        {0.20, 0.78, Zone::MID_LANE},        {0.19, 0.78, Zone::BLUE_BASE},  // base corner cut, s < 0.42
        {0.80, 0.22, Zone::MID_LANE},        {0.81, 0.22, Zone::RED_BASE},   // s > 1.58
        {0.14, 0.50, Zone::JUNGLE_BLUE_TOP}, {0.1399, 0.50, Zone::TOP_LANE},
        {0.50, 0.14, Zone::JUNGLE_RED_TOP},  {0.50, 0.1399, Zone::TOP_LANE},
        {0.86, 0.50, Zone::JUNGLE_RED_BOT},  {0.8601, 0.50, Zone::BOT_LANE},
        {0.50, 0.86, Zone::JUNGLE_BLUE_BOT}, {0.50, 0.8601, Zone::BOT_LANE},
    };
    for (const ZoneCase& c : cases) {
        EXPECT_EQ(MapZones::classify(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(MapZones, ClassifiesPositionsOffTheMinimapByTheSameRules) {
    const std::vector<ZoneCase> cases{
        {-1.0, 0.5, Zone::TOP_LANE},  // far left
        {0.5, -1.0, Zone::TOP_LANE},  // far above
        {2.0, 0.5, Zone::BOT_LANE},   // far right
        {0.5, 2.0, Zone::BOT_LANE},   // far below
        {-5.0, 5.0, Zone::BLUE_BASE}, {5.0, -5.0, Zone::RED_BASE},
    };
    for (const ZoneCase& c : cases) {
        EXPECT_EQ(MapZones::classify(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(MapZones, LanePathsAreOneSharedTable) {
    const std::vector<Point>* top = MapZones::lanePath(Role::TOP);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(*top, (std::vector<Point>{{0.08, 0.55}, {0.08, 0.08}, {0.55, 0.08}}));
    EXPECT_EQ(*MapZones::lanePath(Role::MID), (std::vector<Point>{{0.28, 0.72}, {0.72, 0.28}}));
    EXPECT_EQ(*MapZones::lanePath(Role::BOT), (std::vector<Point>{{0.45, 0.92}, {0.92, 0.92}, {0.92, 0.45}}));
    // The same storage every time, and the support plays on the bottom lane.
    EXPECT_EQ(MapZones::lanePath(Role::TOP), top);
    EXPECT_EQ(MapZones::lanePath(Role::SUPPORT), MapZones::lanePath(Role::BOT));
    EXPECT_EQ(MapZones::lanePath(Role::JUNGLE), nullptr);
}

TEST(MapZones, MeasuresDistanceToTheNearestSegmentOfTheLane) {
    struct Case {
        double x;
        double y;
        Role role;
        double expected;
    };
    const std::vector<Case> cases{
        {0.5, 0.5, Role::MID, 0.0},
        {0.5, 0.5, Role::TOP, 0.42},   // 0.42 from both segments of the top lane
        {0.08, 0.08, Role::TOP, 0.0},  // on the lane's corner point
        {0.92, 0.45, Role::BOT, 0.0},  // on the lane's last point
        // Beyond the ends the distance is to the end point, not to the segment's line (which would give
        // 0.08).
        {0.0, 0.65, Role::TOP, std::hypot(0.08, 0.1)},
        {0.65, 0.0, Role::TOP, std::hypot(0.1, 0.08)},
        {0.2, 0.8, Role::MID, std::hypot(0.08, 0.08)},  // before the middle lane's first point
        {0.95, 0.95, Role::BOT, std::hypot(0.03, 0.03)},
    };
    for (const Case& c : cases) {
        const std::optional<double> d = MapZones::distanceToLane(c.x, c.y, c.role);
        ASSERT_TRUE(d.has_value());
        EXPECT_NEAR(*d, c.expected, 1e-12) << "(" << c.x << ", " << c.y << ") " << name(c.role);
    }
}

TEST(MapZones, SupportSharesTheBottomLaneAndJungleHasNone) {
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0.5, 0.5}, {0.7, 0.85}, {0.1, 0.1}}) {
        EXPECT_EQ(MapZones::distanceToLane(x, y, Role::SUPPORT), MapZones::distanceToLane(x, y, Role::BOT));
        EXPECT_EQ(MapZones::distanceToLane(x, y, Role::JUNGLE), std::nullopt);
    }
}

TEST(MapZones, UnusablePositionGivesNaNDistanceNotTheLargestDouble) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::optional<double> d = MapZones::distanceToLane(nan, 0.5, Role::TOP);
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(std::isnan(*d));
}

TEST(MapZones, OwnJungleIsTheTwoQuartersOfTheSide) {
    struct Case {
        Zone zone;
        Side side;
        bool own;
    };
    const std::vector<Case> cases{
        {Zone::JUNGLE_BLUE_TOP, Side::BLUE, true}, {Zone::JUNGLE_BLUE_BOT, Side::BLUE, true},
        {Zone::JUNGLE_RED_TOP, Side::RED, true},   {Zone::JUNGLE_RED_BOT, Side::RED, true},
        {Zone::JUNGLE_BLUE_TOP, Side::RED, false}, {Zone::JUNGLE_RED_BOT, Side::BLUE, false},
        {Zone::RIVER_TOP, Side::BLUE, false},      {Zone::BLUE_BASE, Side::BLUE, false},
        {Zone::RED_BASE, Side::RED, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapZones::isOwnJungle(c.zone, c.side), c.own) << name(c.zone) << " " << name(c.side);
    }
}

}  // namespace
}  // namespace veldrin::core
