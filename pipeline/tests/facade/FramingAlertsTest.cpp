/*
 * Checks FramingAlerts, which turns each analysed frame's framing state into at most one alert. It
 * warns once the minimap has been lost for 3 s and gives an info when it is found after that
 * warning. Cases feed stretches of states at 200 ms steps, watched or not, and compare the times
 * and levels heard. SEARCHING counts as a loss only after the minimap was found, and each loss is
 * timed from its own first frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "facade/FramingAlerts.h"

namespace tarvelin::pipeline {
namespace {

// With this step and a 3000 ms threshold, warnings land on multiples of 200 ms.
constexpr std::int64_t STEP_MS = 200;  // one analysed frame every 0.2 s
// Any quad serves; it only marks a frame as in view.
const FrameQuad QUAD = FrameQuad::defaultQuad();

// A stretch of analysed frames [fromMs, toMs] in one follower state, watched or not.
struct Stretch {
    std::int64_t fromMs;
    std::int64_t toMs;
    FramingState state;
    // Unwatched stretches check that alerts are withheld while still tracking the loss.
    bool monitoring = true;
};

// An alert heard: the time of the frame that raised it and its level.
struct Heard {
    std::int64_t tMs;
    AlertLevel level;

    bool operator==(const Heard&) const = default;
};

// Lets gtest print a Heard as level@time in failure messages.
void PrintTo(const Heard& heard, std::ostream* out) {
    *out << name(heard.level) << "@" << heard.tMs;
}

struct Case {
    const char* what;
    // Passed to reset: whether the minimap counts as found before the first frame.
    bool startsFound;
    std::vector<Stretch> stretches;
    std::vector<Heard> heard;
};

using enum FramingState;
constexpr AlertLevel WARNING = AlertLevel::WARNING;
constexpr AlertLevel INFO = AlertLevel::INFO;

// Tracing the case where a loss is timed from its own first frame: lost 0–2000 lasts only 2000 ms,
// it is found at 2200, and it is lost again from 2400, so the warning comes at 2400 + 3000 = 5400.
const std::vector<Case> CASES = {
    {"a loss under 3 s says nothing", true, {{0, 0, FOUND}, {200, 3000, LOST}, {3200, 4000, FOUND}}, {}},
    {"lost for 3 s warns once, at 3 s", true, {{0, 0, FOUND}, {200, 8000, LOST}}, {{3200, WARNING}}},
    {"found again after the warning says so",
     true,
     {{0, 0, FOUND}, {200, 3200, LOST}, {3400, 4000, FOLLOWING}},
     {{3200, WARNING}, {3400, INFO}}},
    {"every loss is warned once",
     true,
     {{0, 0, FOUND}, {200, 3400, LOST}, {3600, 3600, FOLLOWING}, {3800, 7000, LOST}, {7200, 7200, FOUND}},
     {{3200, WARNING}, {3600, INFO}, {6800, WARNING}, {7200, INFO}}},
    {"a loss is timed from its own first frame: an earlier short loss does not count",
     true,
     {{0, 2000, LOST}, {2200, 2200, FOUND}, {2400, 6000, LOST}},
     {{5400, WARNING}}},
    {"searching after it was found is a loss",
     false,
     {{0, 400, SEARCHING}, {600, 600, FOLLOWING}, {800, 4000, SEARCHING}},
     {{3800, WARNING}}},
    {"a minimap never found is never lost", false, {{0, 8000, SEARCHING}}, {}},
    {"nothing is said while not monitoring",
     true,
     {{0, 0, FOUND}, {200, 5000, LOST, false}, {5200, 5200, FOUND, false}},
     {}},
    {"watching that starts during a long loss hears the warning at once",
     true,
     {{0, 0, FOUND}, {200, 4000, LOST, false}, {4200, 5000, LOST}, {5200, 5200, FOUND}},
     {{4200, WARNING}, {5200, INFO}}},
    {"found again when no longer watching: no word, and the next loss starts afresh",
     true,
     {{0, 3200, LOST}, {3400, 3400, FOUND, false}, {3600, 3600, FOUND}, {3800, 7000, LOST}},
     {{3000, WARNING}, {6800, WARNING}}},
};

TEST(FramingAlerts, WarnsAfterThreeSecondsLostAndSaysWhenTheMinimapIsBack) {
    for (const Case& c : CASES) {
        // The 3000 ms threshold is inclusive: lost from 200, the frame at 3200 warns.
        FramingAlerts alerts(3000);
        alerts.reset(c.startsFound);
        std::vector<Heard> heard;
        for (const Stretch& stretch : c.stretches) {
            for (std::int64_t t = stretch.fromMs; t <= stretch.toMs; t += STEP_MS) {
                const bool inView = stretch.state == FOUND || stretch.state == FOLLOWING;
                // Only in-view states carry a quad; the third field stays false throughout.
                const FramingStep step{stretch.state, inView ? std::optional(QUAD) : std::nullopt, false};
                // Unwatched frames still time the loss, so watching that starts at 4200 after a
                // loss from 200 hears the warning on its first frame.
                if (const auto alert = alerts.update(step, t, stretch.monitoring)) {
                    heard.push_back({t, alert->level});
                    // Every framing alert has kind FRAMING and one of two fixed texts chosen by
                    // its level.
                    EXPECT_EQ(alert->kind, AlertKind::FRAMING) << c.what;
                    EXPECT_EQ(alert->text, alert->level == WARNING ? "No veo el minimapa. Revisa la cámara."
                                                                   : "Minimapa encontrado de nuevo.")
                        << c.what;
                }
            }
        }
        EXPECT_EQ(heard, c.heard) << c.what;
    }
}

// Starting afresh (the user set the quad) forgets a loss already announced: no "found again" follows.
TEST(FramingAlerts, ResetForgetsTheLoss) {
    FramingAlerts alerts(3000);
    alerts.reset(true);
    const FramingStep lost{LOST, std::nullopt, false};
    // The first lost frame at 0 starts the loss; at 3000 it is 3000 ms old and warns.
    EXPECT_FALSE(alerts.update(lost, 0, true));
    ASSERT_TRUE(alerts.update(lost, 3000, true));
    alerts.reset(true);
    // reset(true) forgot the announced loss, so finding the minimap says nothing.
    EXPECT_FALSE(alerts.update({FOUND, QUAD, false}, 3200, true));
    EXPECT_FALSE(alerts.update(lost, 3400, true));
    // A new loss from 3400 warns at 3400 + 3000 = 6400.
    EXPECT_TRUE(alerts.update(lost, 6400, true));
}

}  // namespace
}  // namespace tarvelin::pipeline
