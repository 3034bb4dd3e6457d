#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "facade/EngineFixtures.h"
#include "tarvelin/synth/Portrait.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/facade/GankAlertSession.h"

namespace veldrin::core {
namespace {

constexpr std::uint32_t JUNGLER = 11;

std::shared_ptr<const ChampionTemplate> templateOf(std::uint32_t seed) {
    return std::make_shared<const ChampionTemplate>(
        ChampionTemplate::fromIcon("c" + std::to_string(seed), tarvelin::synth::Portrait(seed).render(120),
                                   ChampionTemplate::DEFAULT_ZOOMS));
}

// An analysis with no icon, made with the session's current template.
Analysis analysisWith(const GankAlertSession& session, std::optional<Side> estimated) {
    return Analysis{
        RgbImage::blank(320, 320), {}, std::nullopt, estimated, 0, session.analyzer().templateGeneration()};
}

TEST(GankAlertSession, StartsWithTheFixedTuningAndTheDefaults) {
    GankAlertSession session(AppSettings{}, nullptr);
    EXPECT_EQ(session.engine().settings(), (AlertSettings{Role::MID, std::nullopt, true, false, 0.13, 0.3}));
    EXPECT_EQ(session.analyzer().threshold(), 0.42);
    EXPECT_EQ(session.analyzer().size(), 320);
    EXPECT_EQ(session.analyzer().radiusRange(), std::make_pair(0.034, 0.052));
    EXPECT_EQ(GankAlertSession::ringConfig(), RingDetectorConfig{});
}

TEST(GankAlertSession, EffectiveSideIsFixedThenEstimatedThenAbsent) {
    AppSettings red;
    red.side = Side::RED;
    GankAlertSession fixed(red, nullptr);
    EXPECT_EQ(fixed.update(analysisWith(fixed, Side::BLUE), 0).side, Side::RED);

    GankAlertSession automatic(AppSettings{}, nullptr);
    EXPECT_EQ(automatic.update(analysisWith(automatic, Side::BLUE), 0).side, Side::BLUE);
    EXPECT_FALSE(automatic.update(analysisWith(automatic, std::nullopt), 0).side.has_value());
}

TEST(GankAlertSession, SettingsChangeKeepsTrackingButTemplateChangeDropsIt) {
    const auto jungler = templateOf(JUNGLER);
    GankAlertSession session(AppSettings{}, jungler);
    const RgbImage minimap = testing::minimapWith({{80.5, 160.5, JUNGLER}});

    session.processMinimap(minimap, 0);  // pending sighting
    AppSettings high;
    high.sensitivity = Sensitivity::HIGH;
    session.applySettings(high);
    EXPECT_EQ(session.analyzer().threshold(), 0.39);
    EXPECT_EQ(session.processMinimap(minimap, 200).alerts.size(), 1u)
        << "tracking survives a settings change";

    session.setTemplate(jungler);  // the very same template still drops the history
    EXPECT_FALSE(session.engine().status().lastSeenMs.has_value());
    session.processMinimap(minimap, 400);
    EXPECT_EQ(session.processMinimap(minimap, 600).alerts.size(), 1u)
        << "an appearance again after the reset";
}

// The frame thread analyses a frame with the jungler's template; before it hands the analysis over, the
// champion is chosen again on another thread, which clears the alert history. The old analysis must not
// reach the fresh history: if it did, it and the next sighting would confirm the jungler at once.
TEST(GankAlertSession, AnalysisOfAReplacedTemplateDoesNotReachTheFreshHistory) {
    const auto jungler = templateOf(JUNGLER);
    GankAlertSession session(AppSettings{}, jungler);
    const RgbImage minimap = testing::minimapWith({{80.5, 160.5, JUNGLER}});

    Analysis before = session.analyzer().analyzeMinimap(minimap);
    ASSERT_TRUE(before.jungler.has_value());
    std::thread chooser([&session, &jungler] { session.setTemplate(jungler); });
    chooser.join();
    EXPECT_NE(before.templateGeneration, session.analyzer().templateGeneration());

    const FrameUpdate stale = session.update(std::move(before), 0);
    EXPECT_TRUE(stale.alerts.empty());
    EXPECT_TRUE(stale.analysis.jungler.has_value()) << "the frame comes back as it was analysed";
    EXPECT_TRUE(session.processMinimap(minimap, 200).alerts.empty()) << "one sighting of the new choice";
    EXPECT_EQ(session.processMinimap(minimap, 400).alerts.size(), 1u) << "confirmed by the second";
}

TEST(GankAlertSession, FullFrameWarpReusesOneBuffer) {
    GankAlertSession session(AppSettings{}, nullptr);
    const RgbImage frame = testing::minimapWith({{80.5, 160.5, JUNGLER}});
    const FrameUpdate first = session.process(frame, 0, std::nullopt);
    const FrameUpdate second = session.process(frame, 200, Quad::rect(0, 0, 320, 320));
    EXPECT_TRUE(first.analysis.minimap.sameImage(second.analysis.minimap));
    EXPECT_FALSE(first.analysis.minimap.sameImage(frame));
    // One sample per pixel at the same size reproduces the frame.
    EXPECT_EQ(second.analysis.minimap.get(80, 160), frame.get(80, 160));
    EXPECT_EQ(second.analysis.enemies.size(), 1u);
}

}  // namespace
}  // namespace veldrin::core
