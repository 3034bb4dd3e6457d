#include "model/MinimapFraming.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "EventLoop.h"
#include "demo/DemoCatalogue.h"
#include "demo/DemoScene.h"
#include "frames/CameraController.h"
#include "frames/FrameProcessor.h"
#include "model/AppModel.h"
#include "settings/Settings.h"
#include "tarvelin/synth/DemoScript.h"
#include "watch/WatchController.h"

namespace tarvelin::app {
namespace {

using namespace std::chrono_literals;
using pipeline::FrameQuad;
using test::spinFor;
using test::waitUntil;

// How close a found quad must be to the camera's own: a few pixels (the finder's accuracy is measured with
// the finder); the quad of the camera's other place is 50 px away, and the default quad hundreds.
constexpr double FOUND_WITHIN_PX = 8.0;

// The corners' largest distance between two quads, in pixels of the demo's 1920×1080 frame.
double largestMove(const FrameQuad& a, const FrameQuad& b) {
    double largest = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        largest = std::max(largest, std::hypot((a.corners()[i].x - b.corners()[i].x) * DemoScene::WIDTH,
                                               (a.corners()[i].y - b.corners()[i].y) * DemoScene::HEIGHT));
    }
    return largest;
}

// The app model on settings of its own, offline, silent.
class MinimapFramingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        AppModel::Options options;
        options.settingsPath = dir_.filePath(QStringLiteral("settings.ini"));
        options.store.baseUrl = QUrl();
        options.store.cacheRoot = dir_.filePath(QStringLiteral("cache"));
        model_ = std::make_unique<AppModel>(std::move(options));
        settings().setVoice(false);
        settings().setSounds(false);
    }

    Settings& settings() { return model_->settingsStore(); }
    MinimapFraming& framing() { return model_->minimapFraming(); }
    WatchController& watch() { return model_->watchController(); }

    // "Encuadrar" on one frame of the demo at `ms` of its script.
    void frameOn(DemoScene& scene, std::int64_t ms) {
        framing().frame();
        EXPECT_TRUE(framing().busy());
        model_->frameProcessor().submitFrame(scene.frameAt(ms));
        ASSERT_TRUE(waitUntil([&] { return !framing().busy(); }, 10s));
    }

    QTemporaryDir dir_;
    std::unique_ptr<AppModel> model_;
};

// A frame with the minimap in view puts the quad (the handles the camera screen draws from it) on the
// minimap's corners; a frame without one says so and leaves the quad where it was, and the user's next
// drag answers the message.
TEST_F(MinimapFramingTest, EncuadrarPutsTheHandlesOnTheMinimapOrSaysItFoundNothing) {
    DemoScene scene;
    const std::int64_t bumped = synth::DemoScript::BUMP_MS + 2'000;
    frameOn(scene, bumped);
    EXPECT_TRUE(framing().message().isEmpty());
    EXPECT_LT(largestMove(settings().quad(), demoQuad(true)), FOUND_WITHIN_PX);
    EXPECT_TRUE(settings().quadStored());

    const FrameQuad framed = settings().quad();
    frameOn(scene, synth::DemoScript::COVER_FROM_MS + 1'000);  // a hand over the lens
    EXPECT_EQ(framing().message(), QString::fromUtf8(MinimapFraming::NOT_FOUND_TEXT));
    EXPECT_EQ(settings().quad(), framed);

    settings().setCorner(0, QPointF(0.2, 0.2));
    EXPECT_TRUE(framing().message().isEmpty());
}

// On a first start (no quad stored) the camera screen frames the minimap by itself once frames come; with
// a quad stored it leaves the user's quad alone.
TEST_F(MinimapFramingTest, AFirstStartFramesTheMinimapByItself) {
    ASSERT_FALSE(settings().quadStored());
    model_->cameraController().useDemo();
    watch().enterMonitor();
    ASSERT_TRUE(waitUntil([&] { return settings().quadStored(); }, 20s));
    EXPECT_LT(largestMove(settings().quad(), demoQuad(false)), FOUND_WITHIN_PX);  // the demo starts unbumped
    watch().leaveMonitor();

    const FrameQuad own{{0.1, 0.1}, {0.4, 0.1}, {0.4, 0.5}, {0.1, 0.5}};
    settings().setQuad(own);
    QSignalSpy previews(&model_->frameProcessor(), &FrameProcessor::previewReady);
    watch().enterMonitor();
    ASSERT_TRUE(waitUntil([&] { return previews.count() >= 5; }, 20s));
    EXPECT_FALSE(framing().busy());
    EXPECT_EQ(settings().quad(), own);
}

// While watching, the quad following moved to is stored at once, then at most once a second (the newest
// wins), and at once when watching stops; steps that did not move it store nothing.
TEST_F(MinimapFramingTest, AFollowedQuadIsStoredAtMostOnceASecond) {
    settings().setQuad(demoQuad(false));
    model_->cameraController().useDemo();
    QSignalSpy previews(&model_->frameProcessor(), &FrameProcessor::previewReady);
    watch().enterMonitor();
    ASSERT_TRUE(waitUntil([&] { return previews.count() > 0; }, 20s));
    ASSERT_EQ(watch().state(), WatchController::State::FRAMING);
    // The camera stops by itself and no frames come any more (the last one rendered has landed), and then
    // the user starts watching, for when it runs again: the steps below are the only ones while watching.
    model_->cameraController().stop();
    spinFor(500ms);
    ASSERT_EQ(watch().state(), WatchController::State::PAUSED);
    watch().startWatching();
    ASSERT_TRUE(watch().watching());

    const auto quadAt = [](double x) {
        return FrameQuad{{x, 0.2}, {x + 0.3, 0.2}, {x + 0.3, 0.7}, {x, 0.7}};
    };
    const auto step = [&](pipeline::FramingState state, std::optional<FrameQuad> quad, bool moved) {
        Q_EMIT model_->frameProcessor().framed(pipeline::FramingStep{state, quad, moved});
    };
    QSignalSpy stored(&settings(), &Settings::quadChanged);
    QElapsedTimer clock;
    clock.start();
    step(pipeline::FramingState::FOLLOWING, quadAt(0.31), true);
    EXPECT_EQ(stored.count(), 1);
    EXPECT_EQ(settings().quad(), quadAt(0.31));
    step(pipeline::FramingState::FOLLOWING, quadAt(0.32), true);
    // The screen draws the quad in use at once, ahead of the stored one.
    EXPECT_EQ(framing().corners().value(0).toPointF(), QPointF(0.32, 0.2));
    step(pipeline::FramingState::FOLLOWING, quadAt(0.33), true);
    step(pipeline::FramingState::FOUND, quadAt(0.33), false);
    step(pipeline::FramingState::LOST, std::nullopt, false);
    EXPECT_EQ(stored.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return stored.count() == 2; }, 3s));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(settings().quad(), quadAt(0.33));

    step(pipeline::FramingState::FOLLOWING, quadAt(0.34), true);
    EXPECT_EQ(stored.count(), 2);
    watch().stopWatching();
    EXPECT_TRUE(framing().corners().isEmpty());  // framing again: the handles are the stored quad
    EXPECT_EQ(stored.count(), 3);
    EXPECT_EQ(settings().quad(), quadAt(0.34));
    EXPECT_EQ(Settings(dir_.filePath(QStringLiteral("settings.ini"))).quad(), quadAt(0.34));
}

}  // namespace
}  // namespace tarvelin::app
