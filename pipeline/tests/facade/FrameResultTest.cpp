/*
 * Checks two helpers that turn an engine frame into what the app receives. makeFrameResult copies
 * enemies into numbered icons and expresses the last sighting as seconds before the given time.
 * gateAlerts passes the engine's alerts only while monitoring with a champion set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tarvelin/pipeline/facade/FrameResult.h"

namespace tarvelin::pipeline {
namespace {

using veldrin::core::EngineAlert;
using veldrin::core::EngineFrame;

// Three enemies, one of them the jungler, plus an alert and a sighting at 8500 ms, so every field
// makeFrameResult reads is filled.
EngineFrame frameWithEverything() {
    EngineFrame frame;
    frame.enemies = {
        {0.5, 0.25, 0.0375, 0.61, false}, {0.1, 0.9, 0.04, 0.83, true}, {0.7, 0.3, 0.05, 0.2, false}};
    frame.alerts = {{"Jungla en río top", "WARNING", "APPEARED"}};
    frame.junglerVisible = true;
    frame.zoneText = "río top";
    frame.lastSeenMs = 8500;
    frame.side = "BLUE";
    frame.bestScore = 0.83;
    frame.elapsedMs = 3;
    return frame;
}

TEST(FrameResult, CarriesTheEngineFrameForTheApp) {
    // At 10000 ms the sighting at 8500 was 1.5 s ago; icon ids follow enemy order, and the
    // enemies' scores do not reach the icons.
    const FrameResult result = makeFrameResult(frameWithEverything(), 10000);
    FrameResult expected;
    expected.icons = {{0, 0.5, 0.25, 0.0375, false}, {1, 0.1, 0.9, 0.04, true}, {2, 0.7, 0.3, 0.05, false}};
    expected.junglerVisible = true;
    expected.zoneText = "río top";
    expected.lastSeenAgo = 1.5;
    expected.side = MapSide::BLUE;
    expected.elapsedMs = 3;
    EXPECT_EQ(result, expected) << veldrin::core::toString(result);
}

TEST(FrameResult, LastSeenAgoIsAbsentUntilTheJunglerWasSeen) {
    EngineFrame frame;
    // -1 marks a jungler never seen, so there is no time since.
    frame.lastSeenMs = -1;
    EXPECT_EQ(makeFrameResult(frame, 10000).lastSeenAgo, std::nullopt);
    frame.lastSeenMs = 0;  // seen at the clock's origin is a sighting
    EXPECT_EQ(makeFrameResult(frame, 250).lastSeenAgo, 0.25);
    frame.lastSeenMs = 10000;
    // A sighting at the current time gives 0.0, not absent.
    EXPECT_EQ(makeFrameResult(frame, 10000).lastSeenAgo, 0.0);
}

TEST(FrameResult, AlertsPassOnlyWhileMonitoringWithAChampion) {
    const EngineFrame frame = frameWithEverything();
    const std::vector<PipelineAlert> passed{{AlertLevel::WARNING, "Jungla en río top", AlertKind::APPEARED}};
    const struct {
        bool monitoring;
        bool hasChampion;
        bool passes;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(gateAlerts(frame, c.monitoring, c.hasChampion),
                  c.passes ? passed : std::vector<PipelineAlert>{})
            << c.monitoring << c.hasChampion;
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
