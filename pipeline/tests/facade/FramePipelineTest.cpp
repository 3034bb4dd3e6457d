/*
 * Exercises the frame pipeline from start to finish on a 1920 × 1080 camera frame that holds a
 * real minimap. Frames arrive as BGRA bytes with a stride and a media time in milliseconds. They
 * are throttled to one analysis per 200 ms, rectified to a square, conditioned when enhancement is
 * on, and analysed against the champion portrait. SetUp configures the quad, and tests call
 * giveChampion when the jungler must be recognised. Several tests compare against a second
 * FramePipeline, which must get the same quad, enhancement setting and portrait.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "PipelineFixtures.h"
#include "tarvelin/pipeline/conditioning/ImageConditioner.h"
#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/pipeline/rectification/Rectifier.h"
#include "veldrin/core/image/Bgra.h"

namespace tarvelin::pipeline {
namespace {

using testing::cameraFrame;
using testing::loadBgra;
using testing::portraitBytes;
using testing::realdata;

// A pipeline watching a camera frame that shows a real minimap, with the jungler's portrait given.
class FramePipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // cameraFrame is handed quad_, and configure below uses the same quad_, so the configured
        // quad belongs to this frame; the frame is 1920 × 1080, which the padded-row test copies
        // into.
        frame_ = cameraFrame(loadBgra(realdata(testing::MINIMAP)), {1410, 590}, 410, quad_);
        // An opaque black frame of the same size shows no jungler, so analysing it lets
        // lastSeenAgo grow from the last sighting.
        black_ = cv::Mat(1080, 1920, CV_8UC4, cv::Scalar(0, 0, 0, 255));
        // portraitBytes fills in the portrait's width and height, which giveChampion and the
        // hand-built pipelines pass on.
        portrait_ = portraitBytes(testing::JUNGLER, portraitWidth_, portraitHeight_);
        // The third argument is the rotation; 0 uses the quad as given, while 45 is rejected
        // further down.
        pipeline_.configure({}, quad_, 0);
    }

    void giveChampion() {
        pipeline_.setChampion(testing::JUNGLER, portrait_, portraitWidth_, portraitHeight_);
    }

    // Sizes the buffer as total() × 4 bytes with step as the stride, which fits a continuous
    // four-channel matrix.
    std::optional<PipelineOutput> process(const cv::Mat& frame, std::int64_t tMs) {
        return pipeline_.processFrame({frame.data, frame.total() * 4}, frame.cols, frame.rows,
                                      static_cast<std::int32_t>(frame.step), tMs);
    }

    // True if any detected icon is flagged as the jungler; with no champion set, none is.
    static bool hasJungler(const PipelineOutput& output) {
        for (const DetectedIcon& icon : output.result.icons) {
            if (icon.isJungler) {
                return true;
            }
        }
        return false;
    }

    FramePipeline pipeline_;
    FrameQuad quad_;
    cv::Mat frame_;
    cv::Mat black_;
    std::vector<std::uint8_t> portrait_;
    int portraitWidth_ = 0;
    int portraitHeight_ = 0;
};

TEST_F(FramePipelineTest, AnalysesACameraAtThirtyFramesPerSecondFiveTimesASecond) {
    giveChampion();
    std::vector<std::int64_t> analysed;
    // Thirty-one frames over one second of a 30 fps clock; with the 200 ms interval only 0, 200,
    // …, 1000 pass, e.g. k = 6 gives (6000 + 15) / 30 = 200.
    for (int k = 0; k <= 30; ++k) {
        const std::int64_t tMs = (k * 1000 + 15) / 30;  // 0, 33, 67, 100, … as a camera clock reads
        const std::optional<PipelineOutput> output = process(frame_, tMs);
        // A throttled frame returns nothing and is skipped, not treated as a failure.
        if (!output) {
            continue;
        }
        analysed.push_back(tMs);
        ASSERT_FALSE(output->result.icons.empty()) << tMs;
        EXPECT_TRUE(hasJungler(*output)) << tMs;
        // Icons and engine enemies line up by index: each icon's id is its position, and it
        // carries that enemy's x and jungler flag.
        for (std::size_t i = 0; i < output->result.icons.size(); ++i) {
            const DetectedIcon& icon = output->result.icons[i];
            const veldrin::core::EngineEnemy& enemy = output->engineFrame.enemies[i];
            EXPECT_EQ(icon.id, static_cast<std::int32_t>(i));
            EXPECT_EQ(icon.x, enemy.x);
            EXPECT_EQ(icon.isJungler, enemy.isJungler);
            EXPECT_GT(icon.x, 0.0);
            EXPECT_LT(icon.y, 1.0);
        }
    }
    // Exactly six analyses: 33 and 67 are under 200 ms after 0 and are dropped, while 200 passes.
    EXPECT_EQ(analysed, (std::vector<std::int64_t>{0, 200, 400, 600, 800, 1000}));
}

TEST_F(FramePipelineTest, ReadsFramesWithPaddedRows) {
    // Camera buffers often pad each row; the frame is the left 1920 columns of wider rows.
    cv::Mat wide(1080, 2048, CV_8UC4, cv::Scalar(0, 0, 255, 255));
    // The columns past 1920 stay red, so any read of padding as image would bring red into the
    // square and change the icons.
    frame_.copyTo(wide(cv::Rect(0, 0, 1920, 1080)));
    const cv::Mat padded = wide(cv::Rect(0, 0, 1920, 1080));
    const std::size_t bytes = padded.step * 1079 + 1920 * 4;  // the last row needs no padding
    // The stride of 2048 × 4 bytes is wider than a row, so rows must be stepped by stride while
    // only 1920 pixels of each are read.
    const auto viaPadded = pipeline_.processFrame({padded.data, bytes}, 1920, 1080, 2048 * 4, 0);
    // A separate pipeline, so both analyse at time 0 without one throttle dropping the second
    // call.
    FramePipeline other;
    other.configure({}, quad_, 0);
    const auto viaPacked = other.processFrame({frame_.data, frame_.total() * 4}, 1920, 1080, 1920 * 4, 0);
    ASSERT_TRUE(viaPadded && viaPacked);
    EXPECT_EQ(viaPadded->result.icons, viaPacked->result.icons);
    EXPECT_FALSE(viaPadded->result.icons.empty());
}

TEST_F(FramePipelineTest, PassesAlertsOnlyWhileMonitoringAndResetsWhenMonitoringStarts) {
    giveChampion();
    // Monitoring off: the jungler is confirmed and the engine announces it, but nothing is passed on.
    process(frame_, 0);
    // The jungler seen in the frame at 0 is confirmed by this second analysed frame, and the
    // engine reports APPEARED.
    std::optional<PipelineOutput> out = process(frame_, 200);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->engineFrame.alerts.size(), 1u);
    EXPECT_EQ(out->engineFrame.alerts[0].kind, "APPEARED");
    // The engine's alert is withheld because monitoring is off.
    EXPECT_TRUE(out->alerts.empty());
    out = process(black_, 400);
    // Last seen at 200, now 400: 0.2 s ago, in seconds.
    EXPECT_EQ(out->result.lastSeenAgo, 0.2);

    // Turning monitoring on resets the engine: the sighting is forgotten, and the next one is announced.
    pipeline_.setMonitoring(true);
    // Switching monitoring from off to on reset the engine, so the sighting at 200 is forgotten.
    out = process(black_, 600);
    EXPECT_EQ(out->result.lastSeenAgo, std::nullopt);
    process(frame_, 800);
    out = process(frame_, 1000);
    ASSERT_EQ(out->engineFrame.alerts.size(), 1u);
    // A passed alert takes the engine alert's level through alertLevelOf, its text unchanged, and
    // kind APPEARED.
    EXPECT_EQ(out->alerts,
              (std::vector<PipelineAlert>{{alertLevelOf(out->engineFrame.alerts[0].level),
                                           out->engineFrame.alerts[0].text, AlertKind::APPEARED}}));

    // On again while on: no reset.
    pipeline_.setMonitoring(true);
    out = process(black_, 1200);
    // Still 0.2 s after the sighting at 1000, so the second setMonitoring(true) reset nothing.
    EXPECT_EQ(out->result.lastSeenAgo, 0.2);

    // Off resets nothing; on again resets.
    pipeline_.setMonitoring(false);
    out = process(black_, 1400);
    // 0.4 s after 1000: turning monitoring off kept the engine's memory.
    EXPECT_EQ(out->result.lastSeenAgo, 0.4);
    pipeline_.setMonitoring(true);
    out = process(black_, 1600);
    EXPECT_EQ(out->result.lastSeenAgo, std::nullopt);
}

TEST_F(FramePipelineTest, PassesNoAlertsWithoutAChampion) {
    pipeline_.setMonitoring(true);
    giveChampion();
    // Set and then cleared, so the loop checks a cleared champion rather than one never given.
    pipeline_.clearChampion();
    for (std::int64_t t = 0; t <= 1000; t += 200) {
        const std::optional<PipelineOutput> out = process(frame_, t);
        ASSERT_TRUE(out);
        EXPECT_FALSE(out->result.icons.empty());
        // Icons are still found, but without a portrait none is marked the jungler, and no alert
        // passes even while monitoring.
        EXPECT_FALSE(hasJungler(*out));
        EXPECT_TRUE(out->alerts.empty());
    }
}

TEST_F(FramePipelineTest, FrameThatCannotBeRectifiedStillUsesUpTheInterval) {
    const FrameQuad tiny{{0.5, 0.5}, {0.505, 0.5}, {0.505, 0.505}, {0.5, 0.505}};  // 9.6 × 5.4 px
    pipeline_.configure({}, tiny, 0);
    // The tiny quad cannot be rectified, so nothing comes back, yet the frame at 0 still took the
    // throttle's slot.
    EXPECT_FALSE(process(frame_, 0));
    // Reconfiguring leaves the throttle alone: 150 ms after 0 is too soon, and 200 passes.
    pipeline_.configure({}, quad_, 0);
    EXPECT_FALSE(process(frame_, 150));
    EXPECT_TRUE(process(frame_, 200));
}

TEST_F(FramePipelineTest, FailuresLeaveTheStateAsItWas) {
    const FrameQuad other = FrameQuad::defaultQuad();
    // Rotation 45 throws, and neither the quad nor the rotation changes.
    EXPECT_THROW(pipeline_.configure({}, other, 45), std::invalid_argument);
    EXPECT_EQ(pipeline_.quad(), quad_);
    EXPECT_EQ(pipeline_.rotation(), 0);

    // A zero width throws and leaves no champion set.
    EXPECT_THROW(pipeline_.setChampion("x", portrait_, 0, portraitHeight_), std::invalid_argument);
    EXPECT_FALSE(pipeline_.hasChampion());

    // A buffer too short for its dimensions fails before the throttle, so the frame is not counted.
    EXPECT_THROW(pipeline_.processFrame({frame_.data, frame_.total() * 4 - 1}, 1920, 1080, 1920 * 4, 0),
                 std::invalid_argument);
    // A stride of 1919 × 4 bytes is shorter than a 1920-pixel row, so it throws even though the
    // buffer is long enough.
    EXPECT_THROW(pipeline_.processFrame({frame_.data, frame_.total() * 4}, 1920, 1080, 1919 * 4, 0),
                 std::invalid_argument);
    // The frame at 0 still passes, so none of the throwing calls used up the interval.
    EXPECT_TRUE(process(frame_, 0));
}

TEST_F(FramePipelineTest, MinimapPicturesGoToTheEngineWithoutAQuad) {
    giveChampion();
    const cv::Mat minimap = loadBgra(realdata(testing::MINIMAP));  // 256 × 256: resampled by the core's warp
    // copyBgra packs each four-byte BGRA pixel into one int32, the pixel form RgbImage takes.
    std::vector<std::int32_t> argb(minimap.total());
    veldrin::core::copyBgra({minimap.data, minimap.total() * 4}, argb);
    const veldrin::core::RgbImage image(minimap.cols, minimap.rows, std::span<std::int32_t>(argb));
    const std::optional<PipelineOutput> out = pipeline_.processMinimap(image, 0);
    ASSERT_TRUE(out);
    EXPECT_TRUE(hasJungler(*out));
    EXPECT_FALSE(pipeline_.processMinimap(image, 100));  // same throttle as camera frames
}

// Enemy scores in engine order, used to check whether two pipelines scored their inputs alike.
std::vector<double> scoresOf(const PipelineOutput& output) {
    std::vector<double> scores;
    for (const veldrin::core::EngineEnemy& e : output.engineFrame.enemies) {
        scores.push_back(e.score);
    }
    return scores;
}

// With enhancement on (the default) the engine analyses the conditioned square against the sharpened
// portrait: exactly what a pipeline without enhancement gives when it is handed both already conditioned.
TEST_F(FramePipelineTest, EnhancementConditionsTheSquareAndSharpensThePortrait) {
    // Enhancement is on by default, and the rest of the test relies on it.
    ASSERT_TRUE(pipeline_.enhancement());
    giveChampion();
    const std::optional<PipelineOutput> enhanced = process(frame_, 0);
    ASSERT_TRUE(enhanced);

    Rectifier rectifier;
    cv::Mat square;
    // Rectifies by hand: the quad made upright for rotation 0, warped to the pipeline's square
    // size.
    ASSERT_TRUE(rectifier.rectify(frame_, quad_.upright(0), pipeline_.size(), square));
    ImageConditioner conditioner;
    // Conditions the square in place, as enhancement does to each analysed square.
    conditioner.conditionSquare(square);
    std::vector<std::int32_t> argb(square.total());
    veldrin::core::copyBgra({square.data, square.total() * 4}, argb);
    // The sharpened portrait is the one an enhancing pipeline matches against.
    const std::vector<std::uint8_t> sharpened =
        ImageConditioner::conditionPortrait(portrait_, portraitWidth_, portraitHeight_);
    FramePipeline plain;
    // With enhancement off, this pipeline adds nothing to the square and portrait it is handed
    // already conditioned.
    plain.setEnhancement(false);
    plain.setChampion(testing::JUNGLER, sharpened, portraitWidth_, portraitHeight_);
    const std::optional<PipelineOutput> byHand = plain.processMinimap(
        veldrin::core::RgbImage(square.cols, square.rows, std::span<std::int32_t>(argb)), 0);
    ASSERT_TRUE(byHand);

    // Equal scores show that the enhanced path is exactly rectify, condition, and analyse against
    // the sharpened portrait.
    EXPECT_EQ(scoresOf(*enhanced), scoresOf(*byHand));
    EXPECT_TRUE(hasJungler(*enhanced));
    const std::span<const std::int32_t> analysed = pipeline_.lastMinimap();
    // lastMinimap holds the ARGB square the engine analysed, and it equals the one conditioned by
    // hand.
    EXPECT_TRUE(std::equal(analysed.begin(), analysed.end(), argb.begin()));
}

// Switching enhancement rebuilds the champion already given, so the portrait always matches the squares.
TEST_F(FramePipelineTest, SwitchingEnhancementRebuildsTheChampion) {
    giveChampion();
    // The champion survives the switch, and its scores match a fresh unenhanced pipeline given the
    // raw portrait.
    pipeline_.setEnhancement(false);
    EXPECT_TRUE(pipeline_.hasChampion());
    const std::optional<PipelineOutput> switched = process(frame_, 0);

    FramePipeline fresh;
    fresh.setEnhancement(false);
    fresh.configure({}, quad_, 0);
    fresh.setChampion(testing::JUNGLER, portrait_, portraitWidth_, portraitHeight_);
    const std::optional<PipelineOutput> plain =
        fresh.processFrame({frame_.data, frame_.total() * 4}, frame_.cols, frame_.rows,
                           static_cast<std::int32_t>(frame_.step), 0);
    ASSERT_TRUE(switched && plain);
    EXPECT_EQ(scoresOf(*switched), scoresOf(*plain));

    pipeline_.setEnhancement(true);
    // 200 ms later so that the throttle passes; with enhancement back on, the scores differ from
    // the plain ones again.
    const std::optional<PipelineOutput> back = process(frame_, 200);
    ASSERT_TRUE(back);
    EXPECT_NE(scoresOf(*back), scoresOf(*plain));
}

}  // namespace
}  // namespace tarvelin::pipeline
