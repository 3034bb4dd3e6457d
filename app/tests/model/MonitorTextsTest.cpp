/*
 * Checks the two texts the monitor shows for a FrameResult: monitorStatusText picks one sentence
 * by rules tried in order (no champion, a visible jungler in a zone, a last sighting, then
 * watching or framing), and monitorDetailText counts enemy icons, names the map side and adds the
 * elapsed milliseconds, or says nothing is analysed when its second argument is false.
 */
#include "model/MonitorTexts.h"

#include <gtest/gtest.h>

namespace tarvelin::app {
namespace {

using pipeline::DetectedIcon;
using pipeline::FrameResult;

// A result holding count icons at the same spot; only how many there are matters to the detail
// text.
FrameResult withIcons(std::size_t count) {
    FrameResult result;
    for (std::size_t i = 0; i < count; ++i) {
        result.icons.push_back(DetectedIcon{static_cast<std::int32_t>(i), 0.5, 0.5, 0.04, false});
    }
    return result;
}

TEST(MonitorTexts, StatusTakesTheFirstRuleThatApplies) {
    FrameResult visible;
    visible.junglerVisible = true;
    visible.zoneText = "río top";
    visible.lastSeenAgo = 0.0;
    FrameResult seenBefore;
    seenBefore.zoneText = "río top";
    // 12.7 s must show as 12 s: the seconds are cut, not rounded.
    seenBefore.lastSeenAgo = 12.7;
    FrameResult visibleWithoutZone;
    // A visible jungler with no zone text falls through to the watching or framing sentence.
    visibleWithoutZone.junglerVisible = true;
    const FrameResult nothing;

    const struct {
        const char* what;
        FrameResult result;
        bool hasChampion;
        bool monitoring;
        QString expected;
    } cases[] = {
        {"no champion, even while watching", visible, false, true, QStringLiteral("Elige al jungla enemigo")},
        {"visible in a zone", visible, true, false, QStringLiteral("Jungla en río top")},
        {"seen 12.7 s ago: whole seconds", seenBefore, true, true,
         QStringLiteral("Visto hace 12 s en río top")},
        {"visible without a zone, watching", visibleWithoutZone, true, true, QStringLiteral("Vigilando…")},
        {"nothing, watching", nothing, true, true, QStringLiteral("Vigilando…")},
        {"nothing, framing", nothing, true, false, QStringLiteral("Encuadra el minimapa")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monitorStatusText(c.result, c.hasChampion, c.monitoring), c.expected) << c.what;
    }
}

TEST(MonitorTexts, DetailCountsIconsNamesTheSideAndTheTime) {
    FrameResult one = withIcons(1);
    one.elapsedMs = 40;
    FrameResult three = withIcons(3);
    three.side = pipeline::MapSide::BLUE;
    three.elapsedMs = 42;
    FrameResult none = withIcons(0);
    none.side = pipeline::MapSide::RED;
    FrameResult odd = withIcons(2);
    odd.side = pipeline::MapSide::UNKNOWN;

    // One icon takes the singular; an UNKNOWN or unset side shows as "?", and an unset elapsedMs
    // shows as 0 ms.
    EXPECT_EQ(monitorDetailText(one), QStringLiteral("1 enemigo · lado ? · 40 ms"));
    EXPECT_EQ(monitorDetailText(three), QStringLiteral("3 enemigos · lado azul · 42 ms"));
    EXPECT_EQ(monitorDetailText(none), QStringLiteral("0 enemigos · lado rojo · 0 ms"));
    EXPECT_EQ(monitorDetailText(odd), QStringLiteral("2 enemigos · lado ? · 0 ms"));
    // Nothing is analysed while the minimap is out of view: no counts of nothing.
    EXPECT_EQ(monitorDetailText(FrameResult{}, false),
              QStringLiteral("Sin minimapa a la vista · no se analiza"));
}

}  // namespace
}  // namespace tarvelin::app
