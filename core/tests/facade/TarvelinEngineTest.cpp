/*
 * Drives the engine's public surface. A 320×320 pixel buffer is filled from BGRA bytes or ARGB
 * ints, and each processed frame yields an EngineFrame. That frame holds enemies as fractions of
 * the minimap, a jungler flag, Spanish alert and zone texts, the last seen time, the side and the
 * learnt ring radius range. Bad input throws std::invalid_argument with a Spanish message and
 * leaves the buffer, template and alert history as they were. An alert needs two sightings. reset
 * forgets sightings but keeps the template, and clearChampion drops the template.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "facade/EngineFixtures.h"
#include "veldrin/core/facade/TarvelinEngine.h"

namespace veldrin::core {
namespace {

using testing::bgraOf;
using testing::minimapWith;
using testing::portraitBgra;

constexpr std::uint32_t JUNGLER = 11;
constexpr std::uint32_t OTHER = 29;

// Returns the message of an invalid_argument, or a marker text when nothing is thrown. Other
// exception types propagate.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(sin error)";
}

// Returns the first enemy flagged as jungler, or null. The pointer points into frame.enemies and
// is valid only while that frame lives.
const EngineEnemy* junglerOf(const EngineFrame& frame) {
    for (const EngineEnemy& e : frame.enemies) {
        if (e.isJungler) {
            return &e;
        }
    }
    return nullptr;
}

TEST(TarvelinEngine, NewEngineSeesAnEmptyBlackMinimap) {
    TarvelinEngine engine;
    EXPECT_EQ(engine.size(), 320);
    // 320 × 320 gives 102400 pixels, all zero before any intake.
    ASSERT_EQ(engine.pixels().size(), 102400u);
    EXPECT_EQ(std::count(engine.pixels().begin(), engine.pixels().end(), 0), 102400);
    const EngineFrame frame = engine.processPixels(0);
    EXPECT_TRUE(frame.alerts.empty());
    EXPECT_TRUE(frame.enemies.empty());
    EXPECT_FALSE(frame.junglerVisible);
    EXPECT_FALSE(frame.zoneText.has_value());
    // -1 stands for "never seen".
    EXPECT_EQ(frame.lastSeenMs, -1);
    EXPECT_EQ(frame.bestScore, 0.0);
}

TEST(TarvelinEngine, BgraIntakeChecksLengthBeforeCopying) {
    TarvelinEngine engine;
    // 409599 is one byte short of 320 × 320 × 4 = 409600.
    std::vector<std::uint8_t> bytes(409599, 0x7F);
    EXPECT_EQ(messageOf([&] { processBgra(engine, bytes, 0); }), "Buffer BGRA incompleto: 409599 bytes");
    // The length is checked before any byte is copied, so pixel 0 keeps its zero instead of taking
    // 0x7F.
    EXPECT_EQ(engine.pixels()[0], 0) << "a failed intake must leave the frame buffer untouched";

    // A buffer longer than needed is accepted.
    bytes.assign(409600 + 16, 0);
    bytes[0] = 0x10, bytes[1] = 0x20, bytes[2] = 0x30, bytes[3] = 0xFF;
    processBgra(engine, bytes, 0);
    // Bytes B=0x10, G=0x20, R=0x30, A=0xFF pack into one int with alpha high and blue low:
    // 0xFF302010.
    EXPECT_EQ(static_cast<std::uint32_t>(engine.pixels()[0]), 0xFF302010u);
}

TEST(TarvelinEngine, ReportsEnemiesAsFractionsAndMarksTheJungler) {
    TarvelinEngine engine;
    setChampionIconBgra(engine, "Jungler", portraitBgra(JUNGLER), 120, 120);
    const auto minimap = bgraOf(minimapWith({{160.5, 80.5, JUNGLER}, {240.5, 230.5, OTHER}}));
    const EngineFrame frame = processBgra(engine, minimap, 1000);

    ASSERT_EQ(frame.enemies.size(), 2u);
    const EngineEnemy* jungler = junglerOf(frame);
    ASSERT_NE(jungler, nullptr);
    // The centre (160.5, 80.5) of a 320-pixel map reports as about (0.5, 0.25), within one pixel.
    EXPECT_NEAR(jungler->x, 0.5, 1.0 / 320);
    EXPECT_NEAR(jungler->y, 0.25, 1.0 / 320);
    // A 14-pixel ring radius reports as 14/320, about 0.044.
    EXPECT_NEAR(jungler->radius, 14.0 / 320, 1.0 / 320);
    EXPECT_EQ(std::count_if(frame.enemies.begin(), frame.enemies.end(), [](auto& e) { return e.isJungler; }),
              1);
    double best = 0.0;
    for (const EngineEnemy& e : frame.enemies) {
        best = std::max(best, e.score);
    }
    // bestScore is the highest score over all enemies, and here it is the jungler's.
    EXPECT_EQ(frame.bestScore, best);
    EXPECT_EQ(frame.bestScore, jungler->score);
}

TEST(TarvelinEngine, SecondConsistentFrameAnnouncesTheJunglerInSpanish) {
    TarvelinEngine engine;
    engine.configure({{"side", "BLUE"}});
    setChampionIconBgra(engine, "Jungler", portraitBgra(JUNGLER), 120, 120);
    // (0.25, 0.5) of the minimap lies in the blue side's top jungle.
    const auto minimap = bgraOf(minimapWith({{80.5, 160.5, JUNGLER}, {250.5, 60.5, OTHER}}));

    const EngineFrame first = processBgra(engine, minimap, 1000);
    // The first frame only records a pending sighting. The second frame, 200 ms later, confirms
    // it.
    EXPECT_TRUE(first.alerts.empty()) << "one sighting is not yet confirmed";
    const EngineFrame second = processBgra(engine, minimap, 1200);
    ASSERT_EQ(second.alerts.size(), 1u);
    EXPECT_EQ(second.alerts[0].kind, "APPEARED");
    EXPECT_EQ(second.alerts[0].level, "WARNING");
    EXPECT_EQ(second.alerts[0].text, "Jungla en tu jungla top");
    EXPECT_TRUE(second.junglerVisible);
    EXPECT_EQ(second.zoneText, "tu jungla top");
    EXPECT_EQ(second.lastSeenMs, 1200);
    EXPECT_EQ(second.side, "BLUE");

    // The same position is named from the configured side: with RED it becomes the enemy's jungle.
    engine.configure({{"side", "RED"}});
    EXPECT_EQ(processBgra(engine, minimap, 1400).zoneText, "jungla enemiga top");
}

TEST(TarvelinEngine, AutomaticSideStaysAbsentUntilEstimated) {
    TarvelinEngine engine;
    engine.configure({{"side", "AUTO"}});
    const auto empty = bgraOf(minimapWith({}));
    // With no icons the side cannot be estimated, so it stays unset across frames.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(processBgra(engine, empty, i * 200).side.has_value());
    }
}

TEST(TarvelinEngine, BadPortraitKeepsThePreviousChampionAndAlertState) {
    TarvelinEngine engine;
    setChampionIconBgra(engine, "Jungler", portraitBgra(JUNGLER), 120, 120);
    const auto minimap = bgraOf(minimapWith({{80.5, 160.5, JUNGLER}}));
    processBgra(engine, minimap, 1000);  // first sighting pending

    const std::vector<std::uint8_t> some(64, 1);
    EXPECT_EQ(messageOf([&] { setChampionIconBgra(engine, "X", some, 0, 4); }), "Dimensiones inválidas: 0x4");
    EXPECT_EQ(messageOf([&] { setChampionIconBgra(engine, "X", some, -1, 4); }),
              "Dimensiones inválidas: -1x4");
    // 5 × 4 × 4 = 80 bytes are needed but only 64 are given.
    EXPECT_EQ(messageOf([&] { setChampionIconBgra(engine, "X", some, 5, 4); }),
              "Buffer BGRA incompleto: 64 bytes");
    // Huge dimensions are refused as invalid before their byte count is computed.
    EXPECT_EQ(messageOf([&] { setChampionIconBgra(engine, "X", some, 1 << 20, 1 << 20); }),
              "Dimensiones inválidas: 1048576x1048576");
    std::vector<std::int32_t> argb(15);
    // 4 × 4 needs 16 ints but only 15 are given.
    EXPECT_EQ(messageOf([&] { engine.setChampionIcon("X", argb, 4, 4); }), "Buffer muy chico para 4x4");

    // The pending sighting survived: the next frame confirms it with the old template.
    const EngineFrame frame = processBgra(engine, minimap, 1200);
    ASSERT_EQ(frame.alerts.size(), 1u);
    EXPECT_EQ(frame.alerts[0].kind, "APPEARED");
}

TEST(TarvelinEngine, ClearedChampionMarksNoJunglerAndSaysNothing) {
    TarvelinEngine engine;
    // Missing announcements are switched on, so the silence below is due to the cleared champion.
    engine.configure({{"announceMissing", "true"}});
    setChampionIconBgra(engine, "Jungler", portraitBgra(JUNGLER), 120, 120);
    const auto minimap = bgraOf(minimapWith({{80.5, 160.5, JUNGLER}}));
    processBgra(engine, minimap, 0);
    EXPECT_EQ(processBgra(engine, minimap, 200).alerts.size(), 1u);

    engine.clearChampion();
    // About 30 seconds of frames still show the matching icon, yet none is marked jungler and no
    // alert of any kind appears.
    for (std::int64_t t = 400; t <= 30000; t += 400) {
        const EngineFrame frame = processBgra(engine, minimap, t);
        EXPECT_EQ(junglerOf(frame), nullptr);
        EXPECT_TRUE(frame.alerts.empty()) << "at " << t;
        EXPECT_EQ(frame.lastSeenMs, -1);
    }
}

TEST(TarvelinEngine, ResetKeepsTheChampionButForgetsTheSighting) {
    TarvelinEngine engine;
    setChampionIconBgra(engine, "Jungler", portraitBgra(JUNGLER), 120, 120);
    const auto minimap = bgraOf(minimapWith({{80.5, 160.5, JUNGLER}}));
    processBgra(engine, minimap, 0);
    EXPECT_EQ(processBgra(engine, minimap, 200).lastSeenMs, 200);

    engine.reset();
    // Pixels still hold the last frame: processPixels analyses it again without a new intake.
    const EngineFrame frame = engine.processPixels(400);
    EXPECT_NE(junglerOf(frame), nullptr) << "the template survives a reset";
    EXPECT_EQ(frame.lastSeenMs, -1) << "one sighting after a reset is not yet confirmed";
    EXPECT_TRUE(frame.alerts.empty());
}

// Eight icons of 20 px, a minimap shown smaller than usual: the third frame teaches the range, and every
// frame reports the range the next one is searched with.
TEST(TarvelinEngine, ReportsTheRingRadiusRangeItHasLearnt) {
    std::vector<testing::EnemyAt> icons;
    for (std::uint32_t i = 0; i < 8; ++i) {
        // Four columns 70 px apart in two rows 140 px apart, with seeds 20 to 27, give eight
        // distinct portraits.
        icons.push_back({50.5 + 70.0 * (i % 4), 90.5 + 140.0 * (i / 4), 20 + i});
    }
    tarvelin::synth::MinimapScene scene;
    for (const testing::EnemyAt& e : icons) {
        // Rings of radius 20 px with 2 px thickness are drawn.
        scene.icons.push_back({tarvelin::synth::Team::RED, e.x, e.y, 20.0, 2.0, e.portraitSeed});
    }
    const auto minimap = bgraOf(tarvelin::synth::renderScene(scene));
    TarvelinEngine engine;
    for (std::int64_t frame = 1; frame <= 2; ++frame) {
        // Before learning, the default range 0.034..0.052 is about 10.9 to 16.6 px, below the
        // 20/320 = 0.0625 of these rings.
        EXPECT_EQ(processBgra(engine, minimap, frame * 200).radiusRange, std::make_pair(0.034, 0.052));
    }
    const auto [low, high] = processBgra(engine, minimap, 600).radiusRange;
    // The learnt range is 0.8 and 1.2 times 20/320, that is 0.05 and 0.075, each within 0.002.
    EXPECT_NEAR(low, 0.8 * 20.0 / 320.0, 0.002);
    EXPECT_NEAR(high, 1.2 * 20.0 / 320.0, 0.002);
}

}  // namespace
}  // namespace veldrin::core
