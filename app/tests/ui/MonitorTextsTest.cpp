/*
 * Checks two functions that turn a pipeline::FrameResult into the monitor's Spanish lines.
 * monitorStatusText also takes whether a champion is chosen and whether monitoring is on, and
 * picks the first rule that applies. monitorDetailText shows the icon count, the map side and the
 * frame time.
 */
#include <gtest/gtest.h>

#include "model/MonitorTexts.h"

namespace tarvelin::app {
namespace {

// Sets only the three fields these cases vary; every other field keeps its default.
pipeline::FrameResult resultWith(bool junglerVisible, std::optional<std::string> zone,
                                 std::optional<double> lastSeenAgo) {
    pipeline::FrameResult result;
    result.junglerVisible = junglerVisible;
    result.zoneText = std::move(zone);
    result.lastSeenAgo = lastSeenAgo;
    return result;
}

TEST(MonitorTexts, StatusLineTakesTheFirstRuleThatApplies) {
    struct Case {
        pipeline::FrameResult result;
        bool hasChampion;
        bool monitoring;
        const char* text;
    };
    // The rules are tried in this order. With no champion, the prompt to pick one wins even over a
    // visible jungler. A visible jungler with a zone names it, even with monitoring off. A last
    // sighting shows whole seconds cut down, not rounded (12.7 gives 12, 0.4 gives 0). Without a
    // zone, monitoring shows "Vigilando…", and otherwise the user is told to frame the minimap.
    const Case cases[] = {
        {resultWith(true, "río top", 1.0), false, true, "Elige al jungla enemigo"},
        {resultWith(true, "río top", std::nullopt), true, false, "Jungla en río top"},
        {resultWith(false, "río top", 12.7), true, true, "Visto hace 12 s en río top"},
        {resultWith(false, "río top", 0.4), true, false, "Visto hace 0 s en río top"},
        {resultWith(true, std::nullopt, 3.0), true, true, "Vigilando…"},
        {resultWith(false, std::nullopt, 3.0), true, false, "Encuadra el minimapa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(monitorStatusText(c.result, c.hasChampion, c.monitoring), QString::fromUtf8(c.text))
            << c.text;
    }
}

TEST(MonitorTexts, DetailLineCountsIconsNamesTheSideAndTheTime) {
    // One icon takes the singular "enemigo", while 0 and 3 take "enemigos". BLUE reads "azul", RED
    // reads "rojo", and UNKNOWN reads "?". elapsedMs is shown as whole milliseconds.
    pipeline::FrameResult result;
    result.icons.resize(1);
    result.elapsedMs = 40;
    EXPECT_EQ(monitorDetailText(result), QString::fromUtf8("1 enemigo · lado ? · 40 ms"));
    result.icons.resize(3);
    result.side = pipeline::MapSide::BLUE;
    result.elapsedMs = 42;
    EXPECT_EQ(monitorDetailText(result), QString::fromUtf8("3 enemigos · lado azul · 42 ms"));
    result.icons.clear();
    result.side = pipeline::MapSide::RED;
    EXPECT_EQ(monitorDetailText(result), QString::fromUtf8("0 enemigos · lado rojo · 42 ms"));
    result.side = pipeline::MapSide::UNKNOWN;
    EXPECT_EQ(monitorDetailText(result), QString::fromUtf8("0 enemigos · lado ? · 42 ms"));
}

}  // namespace
}  // namespace tarvelin::app
