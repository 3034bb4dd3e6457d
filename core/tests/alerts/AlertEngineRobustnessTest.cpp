/*
 * Feeds the alert engine inputs that a capture can produce but a game never should: NaN or
 * infinite coordinates, a lone x or y, negative or NaN radii, a clock that steps backwards or
 * jumps to the int64 extremes, and settings swapped in the middle of a track. Each test checks
 * that the engine absorbs the input without a wrong alert or a broken status. Most cases replay
 * scenario tables that rely on the same confirm, hide and missing timings as the tracking tests.
 * The extreme-time case calls update directly and asserts status invariants after every frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "alerts/AlertScenario.h"
#include "veldrin/core/alerts/AlertEngine.h"

namespace veldrin::core {
namespace {

using namespace scenario;

// Non-finite values used as coordinates and as radii.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// The int64 extremes, chosen so that a difference between two frame times, such as MAX_MS -
// MIN_MS, cannot be held in an int64.
constexpr std::int64_t MIN_MS = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t MAX_MS = std::numeric_limits<std::int64_t>::max();

const std::optional<Point> CENTRE = at(0.50, 0.50);

// A top-lane engine with default radii; announceMissing turns the missing alert on for the clock
// test.
AlertEngine topEngine(bool announceMissing = false) {
    AlertSettings settings;
    settings.role = Role::TOP;
    settings.announceMissing = announceMissing;
    return AlertEngine(settings, SpanishMessages::instance());
}

TEST(AlertEngineRobustness, UnusableCoordinatesAreFramesWithoutSighting) {
    AlertEngine engine = topEngine();
    play(engine, {
                     {0, CENTRE, QUIET},
                     {100, at(NaN, 0.5), QUIET},  // neither breaks the pending confirmation...
                     {200, at(0.5, INF), QUIET},
                     {300, at(-INF, NaN), QUIET},
                     {400, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {900, at(NaN, NaN), QUIET, 1400},  // ...nor keeps the jungler visible
                 });
    // The last usable sighting was at 400, so at the NaN frame at 1400 only 1000 ms have passed
    // and the jungler is still shown.
    EXPECT_TRUE(engine.status().visible);
    // At 1900, 1500 ms after 400, a frame with a NaN x hides the jungler just as an empty frame
    // would, and the last place and time are kept.
    engine.update(1900, NaN, 0.5, std::nullopt);
    EXPECT_EQ(engine.status(), (JunglerStatus{false, 0.5, 0.5, Zone::MID_LANE, 400}));
}

TEST(AlertEngineRobustness, OneCoordinateAloneIsNoSighting) {
    AlertEngine engine = topEngine();
    // Each frame carries only one coordinate, so none of them starts a confirmation and the status
    // stays default-constructed.
    EXPECT_TRUE(engine.update(0, 0.5, std::nullopt, std::nullopt).empty());
    EXPECT_TRUE(engine.update(100, std::nullopt, 0.5, std::nullopt).empty());
    EXPECT_TRUE(engine.update(200, 0.5, std::nullopt, std::nullopt).empty());
    EXPECT_EQ(engine.status(), JunglerStatus{});
}

TEST(AlertEngineRobustness, NegativeOrNaNRadiiNeverMatch) {
    // The same walk from the river onto the middle lane; with usable radii it is dangerous at 2000.
    struct Case {
        double radius;
        // The alert expected at 2000, when the jungler steps from the top river onto the middle
        // lane.
        std::optional<Heard> at2000;
    };
    const std::vector<Case> cases{
        {0.13, danger("¡Cuidado! Jungla en mid", Zone::MID_LANE)},
        {-0.1, QUIET},
        {NaN, QUIET},
        {-INF, QUIET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.radius));
        AlertSettings settings;
        settings.role = Role::MID;
        settings.dangerRadius = c.radius;
        // Both radii take the same value, so neither the danger check nor the gank check can match
        // when it is negative or NaN.
        settings.approachRadius = c.radius;
        // With zone changes off, the step into mid can only be heard as danger.
        settings.announceZoneChanges = false;
        AlertEngine engine(settings, SpanishMessages::instance());
        play(engine,
             {
                 {0, at(0.30, 0.30), QUIET},
                 {1000, at(0.30, 0.30), appeared("Jungla en río top", Zone::RIVER_TOP)},
                 {2000, CENTRE, c.at2000},
                 {3000, CENTRE, QUIET, 20000},
             },
             std::nullopt, 1000);
    }
}

TEST(AlertEngineRobustness, ClockSteppingBackCountsAsNoTimePassing) {
    AlertEngine engine = topEngine(true);
    play(engine, {
                     {0, CENTRE, QUIET},
                     {500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {1000, CENTRE, QUIET, 5000},
                     // The caller's clock restarts at 0: the last sighting (at 5000) now counts as made at 0.
                     {0, NONE, QUIET, 1000},
                 });
    // The frame at 1000 on the restarted clock is 1000 ms after the re-stamped sighting, so the
    // jungler is still visible and lastSeenMs reads 0, not 5000.
    EXPECT_EQ(engine.status(), (JunglerStatus{true, 0.5, 0.5, Zone::MID_LANE, 0}));
    play(engine, {
                     {1500, NONE, QUIET, 9500},  // hidden 1500 ms after the sighting at 0
                     {10000, NONE, missing()},   // missing 10000 ms after it
                 });
    EXPECT_FALSE(engine.status().visible);
}

TEST(AlertEngineRobustness, ExtremeTimesNeitherOverflowNorBreakTheState) {
    // Run under the undefined-behaviour sanitizer: every age is computed without signed overflow.
    AlertEngine engine = topEngine(true);
    // Alternates between the extremes so that consecutive frames lie as far apart as int64 allows
    // in both directions, then returns to 0 and jumps out again.
    const std::vector<std::int64_t> times{MIN_MS, MIN_MS + 500, MAX_MS - 1, MAX_MS, MIN_MS,
                                          0,      MAX_MS,       MIN_MS};
    std::int64_t step = 0;
    for (const std::int64_t t : times) {
        SCOPED_TRACE("t=" + std::to_string(t));
        // Two frames with a sighting, then one without. The frames at indices 2 and 5 (MAX_MS - 1
        // and 0) lose their x coordinate.
        const bool sighting = step++ % 3 != 2;
        // Passing RED as the detected side on every frame also runs the paths that depend on the
        // side.
        const std::vector<Alert> alerts =
            engine.update(t, sighting ? std::optional(0.5) : std::nullopt, 0.5, Side::RED);
        EXPECT_LE(alerts.size(), 1u);
        const JunglerStatus status = engine.status();
        // Position and zone are set together or not at all, and a visible status always carries a
        // position.
        EXPECT_EQ(status.x.has_value(), status.zone.has_value());
        EXPECT_TRUE(!status.visible || status.x.has_value());
        EXPECT_TRUE(!status.lastSeenMs.has_value() || *status.lastSeenMs <= t);  // never in the future
    }
    // After the extremes, reset must leave an engine that confirms and announces a fresh track
    // from time 0 in the usual way.
    engine.reset();
    play(engine, {
                     {0, CENTRE, QUIET},
                     {500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                 });
}

TEST(AlertEngineRobustness, NewSettingsApplyFromTheNextUpdateAndKeepTheTrack) {
    AlertEngine engine = topEngine();
    play(engine, {
                     {0, CENTRE, QUIET},
                     {500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {1000, CENTRE, QUIET},
                 });
    // Only the role differs from the engine's settings; everything else keeps its default.
    AlertSettings mid;
    mid.role = Role::MID;
    // Swapped between two updates, and the track built under the TOP role carries over.
    engine.setSettings(mid);
    EXPECT_EQ(engine.settings(), mid);
    // Still the same visible jungler, now on the player's lane: danger, not a new appearance.
    play(engine, {{1500, CENTRE, danger("¡Cuidado! Jungla en mid", Zone::MID_LANE)}});
}

}  // namespace
}  // namespace veldrin::core
