/*
 * Pins down how the alert engine turns per-frame positions into a tracked jungler. Two sightings
 * that agree within 1500 ms confirm it. A far jump while it is visible is held until the next
 * sample agrees. Gaps shorter than 1500 ms keep it visible, and the missing alert fires once per
 * absence, 10000 ms after the last sighting. Each test plays a scenario table and then checks the
 * status record, which keeps the last known place after the jungler hides and is cleared by reset
 * while the settings survive.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "alerts/AlertScenario.h"
#include "veldrin/core/alerts/AlertEngine.h"

namespace veldrin::core {
namespace {

using namespace scenario;

const std::optional<Point> BASE = at(0.10, 0.90);    // blue base, 0.35 from the top lane
const std::optional<Point> CENTRE = at(0.50, 0.50);  // middle lane, 0.42 from the top lane
const std::optional<Point> FAR = at(0.90, 0.10);     // red base, 0.57 from the centre

// A top-lane engine; the parameter sets only dangerRadius, and every other setting keeps its
// default.
AlertEngine topEngine(double dangerRadius = 0.1) {
    AlertSettings settings;
    settings.role = Role::TOP;
    settings.dangerRadius = dangerRadius;
    return AlertEngine(settings, SpanishMessages::instance());
}

TEST(AlertEngineTracking, TwoConsistentSightingsConfirmTheJungler) {
    AlertEngine engine = topEngine();
    play(engine, {
                     {0, BASE, QUIET},
                     {200, BASE, appeared("Jungla en base azul", Zone::BLUE_BASE)},
                 });
}

// The jump from 0.10 to 0.60 in x breaks the pair. The sighting at 200 becomes the new candidate,
// and the one at 400, only 0.01 away from it, confirms the jungler in the bottom lane.
TEST(AlertEngineTracking, JumpBetweenUnconfirmedSightingsKeepsOnlyTheNewerOne) {
    AlertEngine engine = topEngine();
    play(engine, {
                     {0, BASE, QUIET},
                     {200, at(0.60, 0.90), QUIET},  // 0.5 away: no confirmation
                     {400, at(0.61, 0.90), appeared("Jungla en bot", Zone::BOT_LANE)},
                 });
}

// The confirm window is inclusive. A partner 1500 ms old still confirms, but one 1600 ms old is
// discarded, and the sighting at 1600 then waits for its own partner at 1700.
TEST(AlertEngineTracking, SightingOlderThanTheConfirmWindowIsDropped) {
    AlertEngine late = topEngine();
    play(late, {
                   {0, BASE, QUIET},
                   {1600, BASE, QUIET},  // the first sighting is 1600 ms old: dropped
                   {1700, BASE, appeared("Jungla en base azul", Zone::BLUE_BASE)},
               });
    AlertEngine onTheEdge = topEngine();
    play(onTheEdge, {
                        {0, BASE, QUIET},
                        {1500, BASE, appeared("Jungla en base azul", Zone::BLUE_BASE)},  // exactly 1500: kept
                    });
}

TEST(AlertEngineTracking, JumpWhileVisibleIsHeldUntilTheNextSampleAgrees) {
    AlertEngine engine = topEngine();
    play(engine, {
                     {0, CENTRE, QUIET},
                     {100, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {200, FAR, QUIET},  // rejected
                 });
    // FAR lies about 0.57 from the centre, so the track keeps its last accepted place and time.
    EXPECT_EQ(engine.status(), (JunglerStatus{true, 0.5, 0.5, Zone::MID_LANE, 100}));
    // (0.90, 0.12) lies 0.02 from the held FAR sample. The pair counts as a real move, and the
    // status jumps to the red base without any alert.
    play(engine, {{300, at(0.90, 0.12), QUIET}});  // agrees with the held sample: the jungler really moved
    EXPECT_EQ(engine.status(), (JunglerStatus{true, 0.90, 0.12, Zone::RED_BASE, 300}));
}

TEST(AlertEngineTracking, AcceptedSampleDropsTheHeldOutlier) {
    AlertEngine engine = topEngine();
    play(engine, {
                     {0, CENTRE, QUIET},
                     {100, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {200, FAR, QUIET},             // held
                     {300, CENTRE, QUIET},          // back on track: the held sample is forgotten
                     {400, at(0.90, 0.12), QUIET},  // near the forgotten one: a jump again
                 });
    // The sample at 300 refreshed the track. The one at 400 lies about 0.55 from it and has no
    // held partner left, so it is held in turn and the track does not move.
    EXPECT_EQ(engine.status(), (JunglerStatus{true, 0.5, 0.5, Zone::MID_LANE, 300}));
}

TEST(AlertEngineTracking, RejectedJumpsNeitherRefreshNorHide) {
    AlertEngine engine = topEngine();
    play(engine, {
                     {0, CENTRE, QUIET},
                     {100, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {600, FAR, QUIET},
                     {1100, at(0.10, 0.10), QUIET},  // far from both the track and the held sample
                     {1600, FAR, QUIET},
                 });
    // 1500 ms after the last accepted sighting, but every frame had a sighting: still visible.
    EXPECT_EQ(engine.status(), (JunglerStatus{true, 0.5, 0.5, Zone::MID_LANE, 100}));
    // An empty frame 2000 ms after the last accepted sighting hides the jungler at once, because
    // the rejected jumps never refreshed it.
    play(engine, {{2100, NONE, QUIET}});
    EXPECT_EQ(engine.status(), (JunglerStatus{false, 0.5, 0.5, Zone::MID_LANE, 100}));
}

TEST(AlertEngineTracking, ShortGapsKeepTheJunglerVisible) {
    AlertEngine engine = topEngine();
    play(engine, {
                     {0, CENTRE, QUIET},
                     {500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {1000, NONE, QUIET, 1500},  // 1000 ms without it: still visible
                     {2000, CENTRE, QUIET},      // accepted without a new confirmation
                     {2500, NONE, QUIET, 3000},
                 });
    // At 3000 only 1000 ms have passed since the sighting at 2000, which was accepted again.
    EXPECT_TRUE(engine.status().visible);
    play(engine, {{3500, NONE, QUIET}});  // 1500 ms since the last sighting
    EXPECT_FALSE(engine.status().visible);
}

TEST(AlertEngineTracking, ReconfirmationIsAnAppearanceOnlyAfterALongGap) {
    struct Case {
        std::int64_t confirmAt;  // last sighting before the gap at 2000
        bool announced;
    };
    // The last sighting is at 2000, and the split between 5999 and 6000 puts the threshold 4000 ms
    // after it. Below that, the new confirmation continues the old track silently.
    for (const Case c : std::vector<Case>{{5000, false}, {5999, false}, {6000, true}, {9000, true}}) {
        SCOPED_TRACE("confirmed again at " + std::to_string(c.confirmAt));
        AlertEngine engine = topEngine();
        play(engine, {
                         {0, CENTRE, QUIET},
                         {500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                         {1000, CENTRE, QUIET, 2000},
                         {2500, NONE, QUIET, 4000},  // hidden from 3500
                         {c.confirmAt - 200, CENTRE, QUIET},
                         {c.confirmAt, CENTRE,
                          c.announced ? std::optional(appeared("Jungla en mid", Zone::MID_LANE)) : QUIET},
                     });
        // Announced or not, the pair confirms the jungler again.
        EXPECT_TRUE(engine.status().visible);
    }
}

TEST(AlertEngineTracking, MissingIsAnnouncedOncePerAbsence) {
    AlertSettings settings;
    settings.role = Role::TOP;
    settings.announceMissing = true;
    AlertEngine engine(settings, SpanishMessages::instance());
    // The sighting at 500 puts the missing alert at 10500, and nothing more is said while the
    // absence lasts. Once the jungler is confirmed again at 31000, its next absence is counted
    // from there and announced at 41000.
    play(engine, {
                     {0, CENTRE, QUIET},
                     {500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {1000, NONE, QUIET, 10000},
                     {10500, NONE, missing()},  // the first frame 10000 ms after the last sighting
                     {11000, NONE, QUIET, 30000},
                     {30500, CENTRE, QUIET},
                     {31000, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                     {31500, NONE, QUIET, 40500},
                     {41000, NONE, missing()},  // a new absence is announced again
                 });
}

TEST(AlertEngineTracking, MissingStaysQuietWhenOffOrNeverConfirmed) {
    AlertEngine off = topEngine();  // announceMissing is off by default
    play(off, {
                  {0, CENTRE, QUIET},
                  {500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                  {1000, NONE, QUIET, 30000},
              });

    AlertSettings settings;
    settings.announceMissing = true;
    AlertEngine neverConfirmed(settings, SpanishMessages::instance());
    play(neverConfirmed, {
                             {0, CENTRE, QUIET},  // a single sighting confirms nothing
                             {500, NONE, QUIET, 30000},
                         });
    // The missing alert needs a confirmed jungler. A lone sighting never sets the status, so the
    // status stays default and nothing is announced.
    EXPECT_EQ(neverConfirmed.status(), JunglerStatus{});
}

TEST(AlertEngineTracking, StatusKeepsTheLastKnownPlaceAfterHiding) {
    AlertEngine engine = topEngine();
    EXPECT_EQ(engine.status(), JunglerStatus{});
    play(engine, {
                     {0, BASE, QUIET},
                     {500, BASE, appeared("Jungla en base azul", Zone::BLUE_BASE)},
                     {1000, NONE, QUIET, 3000},
                 });
    // The jungler has been hidden since 2000, 1500 ms after the sighting at 500, yet the place,
    // zone and time of that sighting remain.
    EXPECT_EQ(engine.status(), (JunglerStatus{false, 0.10, 0.90, Zone::BLUE_BASE, 500}));
}

TEST(AlertEngineTracking, ResetForgetsEverythingButTheSettings) {
    AlertSettings settings;
    settings.role = Role::BOT;
    settings.announceMissing = true;
    AlertEngine engine(settings, SpanishMessages::instance());
    play(engine, {
                     {0, CENTRE, QUIET},
                     {500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                 });
    // Clears the track and the status, but keeps the role and announceMissing given at
    // construction.
    engine.reset();
    EXPECT_EQ(engine.status(), JunglerStatus{});
    EXPECT_EQ(engine.settings(), settings);
    // Without the reset this would be a silent continuation of the track; now it is a first appearance again.
    play(engine, {
                     {1000, CENTRE, QUIET},
                     {1500, CENTRE, appeared("Jungla en mid", Zone::MID_LANE)},
                 });
}

}  // namespace
}  // namespace veldrin::core
