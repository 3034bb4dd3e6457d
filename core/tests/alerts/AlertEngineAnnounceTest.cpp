#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "alerts/AlertScenario.h"
#include "veldrin/core/alerts/AlertEngine.h"

namespace veldrin::core {
namespace {

using namespace scenario;

AlertEngine engineWith(Role role, double dangerRadius, double approachRadius, bool zoneChanges = true) {
    AlertSettings settings;
    settings.role = role;
    settings.dangerRadius = dangerRadius;
    settings.approachRadius = approachRadius;
    settings.announceZoneChanges = zoneChanges;
    return AlertEngine(settings, SpanishMessages::instance());
}

// Far from the bottom lane (0.46 and 0.64), so a bottom-lane player hears only zone changes here.
const std::optional<Point> BLUE_TOP_JUNGLE = at(0.25, 0.50);
const std::optional<Point> TOP_RIVER = at(0.30, 0.30);

TEST(AlertEngineAnnounce, NewZoneIsAnnouncedOnItsSecondSampleAndAfterTheCooldown) {
    AlertEngine engine = engineWith(Role::BOT, 0.13, 0.3);
    play(engine,
         {
             {0, BLUE_TOP_JUNGLE, QUIET},
             {1000, BLUE_TOP_JUNGLE, appeared("Jungla en jungla azul top", Zone::JUNGLE_BLUE_TOP)},
             {2000, BLUE_TOP_JUNGLE, QUIET, 9000},
             {10000, TOP_RIVER, QUIET},  // the cooldown has passed, but the new zone has not held yet
             {11000, TOP_RIVER, zoneChange("Jungla en río top", Zone::RIVER_TOP)},
             {12000, BLUE_TOP_JUNGLE, QUIET},
             {13000, BLUE_TOP_JUNGLE, QUIET, 18000},  // held, but within 8000 ms of the last announcement
             {19000, BLUE_TOP_JUNGLE, zoneChange("Jungla en jungla azul top", Zone::JUNGLE_BLUE_TOP)},
             {20000, TOP_RIVER, QUIET},  // one sample in the river and back: never announced
             {21000, BLUE_TOP_JUNGLE, QUIET, 40000},
         },
         std::nullopt, 1000);
}

TEST(AlertEngineAnnounce, ZoneChangesCanBeTurnedOff) {
    AlertEngine engine = engineWith(Role::BOT, 0.13, 0.3, false);
    play(engine,
         {
             {0, BLUE_TOP_JUNGLE, QUIET},
             {1000, BLUE_TOP_JUNGLE, appeared("Jungla en jungla azul top", Zone::JUNGLE_BLUE_TOP)},
             {2000, BLUE_TOP_JUNGLE, QUIET, 9000},
             {10000, TOP_RIVER, QUIET, 30000},
         },
         std::nullopt, 1000);
}

TEST(AlertEngineAnnounce, DangerIsAnnouncedOnEnteringAndAfterTheCooldown) {
    const std::optional<Point> centre = at(0.50, 0.50);  // on the middle lane
    const std::optional<Point> away = at(0.30, 0.30);    // 0.28 from it
    const std::optional<Point> near = at(0.40, 0.50);    // 0.07 from it, in the blue top jungle
    AlertEngine engine = engineWith(Role::MID, 0.1, 0.3, false);
    play(engine,
         {
             {0, centre, QUIET},
             {1000, centre, danger("¡Cuidado! Jungla en mid", Zone::MID_LANE)},  // an appearance in danger
             {2000, centre, QUIET},
             {3000, away, QUIET},
             {4000, centre, QUIET},  // entering again, within 12000 ms of the last danger
             {5000, away, QUIET, 12000},
             {13000, near, danger("¡Cuidado! Jungla cerca de mid", Zone::JUNGLE_BLUE_TOP)},
             {14000, near, QUIET, 30000},  // staying dangerous is announced once
         },
         std::nullopt, 1000);
}

TEST(AlertEngineAnnounce, GankWhenTheJunglerClosesInOnTheLane) {
    // 0.315 from the top lane at first, then 0.015 closer every 100 ms along y = 0.45 (distance = x - 0.08).
    AlertEngine engine = engineWith(Role::TOP, 0.1, 0.2);
    play(engine,
         {
             {0, at(0.395, 0.45), QUIET},
             {100, at(0.380, 0.45), appeared("Jungla en río top", Zone::RIVER_TOP)},
             {200, at(0.365, 0.45), QUIET},
             {300, at(0.350, 0.45), QUIET},
             {400, at(0.335, 0.45), QUIET},
             {500, at(0.320, 0.45), QUIET},
             {600, at(0.305, 0.45), QUIET},
             {700, at(0.290, 0.45), QUIET},
             {800, at(0.275, 0.45), QUIET},  // within 0.2, but no sample a second older yet
             {900, at(0.260, 0.45), QUIET},
             {1000, at(0.245, 0.45), gank("¡Gank! Jungla viene a top", Zone::JUNGLE_BLUE_TOP)},
             {1100, at(0.230, 0.45), QUIET},
             {1200, at(0.215, 0.45), QUIET},
             {1300, at(0.200, 0.45), QUIET},
             {1400, at(0.185, 0.45), QUIET},
             {1500, at(0.170, 0.45), QUIET},  // dangerous now, but within the shared 12000 ms cooldown
             {1600, at(0.155, 0.45), QUIET},
             {1700, at(0.140, 0.45), QUIET, 13000},
         },
         std::nullopt, 100);
}

TEST(AlertEngineAnnounce, GankComparesOnlyWithTheNewestSampleASecondOlder) {
    AlertEngine engine = engineWith(Role::TOP, 0.1, 0.2);
    play(engine,
         {
             {0, at(0.395, 0.45), QUIET},  // 0.315 from the lane
             {500, at(0.250, 0.45), appeared("Jungla en jungla azul top", Zone::JUNGLE_BLUE_TOP)},
             {1000, at(0.290, 0.45), QUIET},  // 0.21: outside the approach radius
             {1500, at(0.240, 0.45), QUIET},  // 0.16, only 0.01 closer than at 500 (not 0.155 than at 0)
         });
}

TEST(AlertEngineAnnounce, InvadeForTheJungleRoleDependsOnTheEffectiveSide) {
    struct Case {
        std::optional<Side> fixed;
        std::optional<Side> detected;
        Heard heard;
    };
    const std::optional<Point> blueBotJungle = at(0.50, 0.75);
    const std::vector<Case> cases{
        {Side::BLUE, std::nullopt,
         invade("¡Invasión! Jungla enemigo en tu jungla bot", Zone::JUNGLE_BLUE_BOT)},
        {std::nullopt, Side::BLUE,
         invade("¡Invasión! Jungla enemigo en tu jungla bot", Zone::JUNGLE_BLUE_BOT)},
        {Side::RED, Side::BLUE,
         appeared("Jungla en jungla enemiga bot", Zone::JUNGLE_BLUE_BOT)},  // fixed wins
        {std::nullopt, Side::RED, appeared("Jungla en jungla enemiga bot", Zone::JUNGLE_BLUE_BOT)},
        {std::nullopt, std::nullopt, appeared("Jungla en jungla azul bot", Zone::JUNGLE_BLUE_BOT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard.text);
        AlertSettings settings;
        settings.role = Role::JUNGLE;
        settings.side = c.fixed;
        AlertEngine engine(settings, SpanishMessages::instance());
        play(engine,
             {
                 {0, blueBotJungle, QUIET},
                 {1000, blueBotJungle, c.heard},
                 {2000, blueBotJungle, QUIET, 30000},
             },
             c.detected, 1000);
    }
}

TEST(AlertEngineAnnounce, InvadeWhenTheJunglerWalksIntoTheOwnJungle) {
    AlertSettings settings;
    settings.role = Role::JUNGLE;
    settings.side = Side::BLUE;
    AlertEngine engine(settings, SpanishMessages::instance());
    play(engine,
         {
             {0, at(0.70, 0.70), QUIET},
             {1000, at(0.70, 0.70), appeared("Jungla en río bot", Zone::RIVER_BOT)},
             {2000, at(0.50, 0.75),
              invade("¡Invasión! Jungla enemigo en tu jungla bot", Zone::JUNGLE_BLUE_BOT)},
             {3000, at(0.50, 0.75), QUIET, 30000},
         },
         std::nullopt, 1000);
}

// A bottom-lane player on the blue side, with disappearances announced, hears the enemy jungler farm its
// jungle, cross the river, gank, back off, come again and vanish.
TEST(AlertEngineAnnounce, AWholeGankAsThePlayerHearsIt) {
    AlertSettings settings;
    settings.role = Role::BOT;
    settings.side = Side::BLUE;
    settings.announceMissing = true;
    AlertEngine engine(settings, SpanishMessages::instance());
    play(engine, {
                     // Farming in its own jungle, 0.18 from the lane (safe with the default 0.13).
                     {0, at(0.75, 0.50), QUIET},
                     {500, at(0.74, 0.52), appeared("Jungla en jungla enemiga bot", Zone::JUNGLE_RED_BOT)},
                     {1000, at(0.74, 0.52), QUIET, 8500},
                     // Into the river: announced once it has held there for two samples.
                     {9000, at(0.68, 0.58), QUIET},
                     {9500, at(0.64, 0.62), QUIET},
                     {10000, at(0.62, 0.64), zoneChange("Jungla en río bot", Zone::RIVER_BOT)},
                     // Towards the lane: 0.20 from it now, 0.08 closer than a second ago.
                     {10500, at(0.62, 0.72), gank("¡Gank! Jungla viene a bot", Zone::JUNGLE_BLUE_BOT)},
                     {11000, at(0.62, 0.82), QUIET},  // dangerous, but the gank was just announced
                     {11500, at(0.62, 0.90), QUIET, 13000},
                     // Backs off, waits, and comes in again once the cooldown has passed.
                     {13500, at(0.62, 0.72), QUIET, 22000},
                     {22500, at(0.62, 0.82), danger("¡Cuidado! Jungla cerca de bot", Zone::JUNGLE_BLUE_BOT)},
                     {23000, at(0.62, 0.90), QUIET},
                     // Gone: hidden from 24500, missing 10000 ms after the last sighting, then silence.
                     {23500, NONE, QUIET, 32500},
                     {33000, NONE, missing()},
                     {33500, NONE, QUIET, 60000},
                 });
    EXPECT_EQ(engine.status(), (JunglerStatus{false, 0.62, 0.90, Zone::BOT_LANE, 23000}));
}

}  // namespace
}  // namespace veldrin::core
