// The frame pipeline following the minimap through frames a virtual phone camera films off a monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"
#include "tarvelin/synth/camera/I420Frame.h"
#include "tarvelin/synth/camera/VirtualCamera.h"

namespace tarvelin::pipeline {
namespace {

using synth::DemoScript;
using synth::VirtualCamera;

// A phone pose of the usual kind: the minimap in the screen's bottom-right corner, 466 px across.
constexpr std::uint32_t CAMERA_SEED = 8;
constexpr std::int32_t PORTRAIT_SIZE = 120;
// How far a found quad may lie from where the camera put the minimap's corners, in the minimap's side: a
// third of an icon's width, so the analysis through it still sees every icon where it is. (The finder's
// quads on these frames lie a few pixels off the map's edge, on the frame the game draws around it.)
constexpr double FOUND_TOLERANCE = 0.025;

// The largest distance between two quads' corners, in frame pixels.
double cornerDistance(const FrameQuad& a, const FrameQuad& b) {
    double largest = 0.0;
    const auto ca = a.corners();
    const auto cb = b.corners();
    for (std::size_t i = 0; i < ca.size(); ++i) {
        largest = std::max(largest, std::hypot((ca[i].x - cb[i].x) * VirtualCamera::WIDTH,
                                               (ca[i].y - cb[i].y) * VirtualCamera::HEIGHT));
    }
    return largest;
}

// A camera filming the demo's minimap at the round's start (five enemies, the jungler among them); a covered
// frame is a hand over the lens, the whole picture a uniform dark.
class FollowingPipeline : public ::testing::Test {
protected:
    FollowingPipeline()
        : camera_(CAMERA_SEED),
          minimap_(synth::renderScene(DemoScript::sceneAt(0))),
          tolerancePx_(FOUND_TOLERANCE * camera_.setup().pose.minimapPixels) {}

    std::optional<PipelineOutput> process(FramePipeline& pipeline, std::int64_t tMs, bool covered) {
        camera_.film(minimap_, static_cast<std::uint32_t>(tMs / 200), frame_);
        if (covered) {
            frame_.bgra.setTo(cv::Scalar(18, 18, 18, 255));
        }
        const cv::Mat& bgra = frame_.bgra;
        return pipeline.processFrame({bgra.data, bgra.total() * 4}, bgra.cols, bgra.rows,
                                     static_cast<std::int32_t>(bgra.step), tMs);
    }

    static void giveChampion(FramePipeline& pipeline) {
        const veldrin::core::RgbImage portrait =
            synth::Portrait(DemoScript::JUNGLER_SEED).render(PORTRAIT_SIZE);
        // Packed 0xAARRGGBB pixels are the bytes B, G, R, A on a little-endian machine; an opaque portrait is
        // its own premultiplied form.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(portrait.data());
        pipeline.setChampion("Demojungla",
                             {bytes, static_cast<std::size_t>(PORTRAIT_SIZE) * PORTRAIT_SIZE * 4},
                             PORTRAIT_SIZE, PORTRAIT_SIZE);
    }

    VirtualCamera camera_;
    veldrin::core::RgbImage minimap_;
    double tolerancePx_;
    synth::FilmedFrame frame_;
};

struct Heard {
    std::int64_t tMs;
    PipelineAlert alert;

    bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& heard, std::ostream* out) {
    *out << heard.tMs << " ms: " << name(heard.alert.level) << " "
         << name(heard.alert.kind.value_or(AlertKind::UNKNOWN)) << " \"" << heard.alert.text << "\"";
}

// In view the minimap is analysed through the followed quad; covered for 4 s nothing is rectified and the
// engine is not called (its square stays as it was), the camera warns once after 3 s, with or without a
// champion, and says so when the minimap is found again.
TEST_F(FollowingPipeline, StopsAnalysingWhileTheMinimapIsCoveredAndWarnsAfterThreeSeconds) {
    for (const bool champion : {true, false}) {
        SCOPED_TRACE(champion ? "with a champion" : "without a champion");
        FramePipeline pipeline;
        pipeline.configure({}, camera_.quad(), 0);
        pipeline.setFollowing(true);
        if (champion) {
            giveChampion(pipeline);
        }
        pipeline.setMonitoring(true);
        std::vector<Heard> heard;
        const auto listen = [&](std::int64_t t, const PipelineOutput& out) {
            for (const PipelineAlert& alert : out.alerts) {
                if (alert.kind == AlertKind::FRAMING) {
                    heard.push_back({t, alert});
                } else {
                    EXPECT_TRUE(champion && out.analysed) << t << ": " << alert.text;
                }
            }
        };

        for (std::int64_t t = 0; t < 2000; t += 200) {
            const std::optional<PipelineOutput> out = process(pipeline, t, false);
            ASSERT_TRUE(out) << t;
            EXPECT_TRUE(out->analysed) << t;
            ASSERT_TRUE(out->framing.quad) << t;
            EXPECT_NE(out->framing.state, FramingState::LOST) << t;
            EXPECT_LT(cornerDistance(*out->framing.quad, camera_.quad()), tolerancePx_) << t;
            EXPECT_EQ(pipeline.quad(), *out->framing.quad) << t;
            EXPECT_FALSE(out->result.icons.empty()) << t;
            listen(t, *out);
        }

        const std::span<const std::int32_t> square = pipeline.lastMinimap();
        const std::vector<std::int32_t> lastAnalysed(square.begin(), square.end());
        for (std::int64_t t = 2000; t < 6000; t += 200) {
            const std::optional<PipelineOutput> out = process(pipeline, t, true);
            ASSERT_TRUE(out) << t;
            EXPECT_FALSE(out->analysed) << t;
            EXPECT_EQ(out->framing.state, FramingState::LOST) << t;
            EXPECT_FALSE(out->framing.quad) << t;
            EXPECT_EQ(out->result, FrameResult{}) << t;
            EXPECT_TRUE(out->engineFrame.enemies.empty() && out->engineFrame.alerts.empty()) << t;
            listen(t, *out);
        }
        const std::span<const std::int32_t> after = pipeline.lastMinimap();
        EXPECT_TRUE(std::equal(after.begin(), after.end(), lastAnalysed.begin()));

        // Uncovered at 6 s: the search, due once a second, finds it at once.
        for (std::int64_t t = 6000; t < 7000; t += 200) {
            const std::optional<PipelineOutput> out = process(pipeline, t, false);
            ASSERT_TRUE(out) << t;
            EXPECT_TRUE(out->analysed) << t;
            ASSERT_TRUE(out->framing.quad) << t;
            EXPECT_LT(cornerDistance(*out->framing.quad, camera_.quad()), tolerancePx_) << t;
            EXPECT_FALSE(out->result.icons.empty()) << t;
            if (t == 6000) {
                EXPECT_TRUE(out->framing.moved);
                ASSERT_FALSE(out->alerts.empty());
                EXPECT_EQ(out->alerts.front().kind, AlertKind::FRAMING);  // ahead of the engine's
            }
            listen(t, *out);
        }
        EXPECT_EQ(
            heard,
            (std::vector<Heard>{
                {5000, {AlertLevel::WARNING, "No veo el minimapa. Revisa la cámara.", AlertKind::FRAMING}},
                {6000, {AlertLevel::INFO, "Minimapa encontrado de nuevo.", AlertKind::FRAMING}}}));
    }
}

// The phone bumped: from one frame to the next the minimap moves by tens of pixels and stays there. The
// follower finds it at its new place at once (a bump is no loss: nothing is said) and the analysis goes on
// through the new quad.
TEST_F(FollowingPipeline, FollowsABumpedCameraWithoutALoss) {
    synth::CameraSetup moved = camera_.setup();
    moved.pose.centreX += 30.0 / VirtualCamera::WIDTH;
    moved.pose.centreY -= 20.0 / VirtualCamera::HEIGHT;
    moved.pose.rollDegrees += 1.0;
    VirtualCamera bumped(moved);
    ASSERT_GT(cornerDistance(bumped.quad(), camera_.quad()), 20.0);

    FramePipeline pipeline;
    pipeline.configure({}, camera_.quad(), 0);
    pipeline.setFollowing(true);
    giveChampion(pipeline);
    pipeline.setMonitoring(true);
    for (std::int64_t t = 0; t < 4000; t += 200) {
        const bool after = t >= 2000;
        VirtualCamera& filming = after ? bumped : camera_;
        filming.film(minimap_, static_cast<std::uint32_t>(t / 200), frame_);
        const cv::Mat& bgra = frame_.bgra;
        const std::optional<PipelineOutput> out = pipeline.processFrame(
            {bgra.data, bgra.total() * 4}, bgra.cols, bgra.rows, static_cast<std::int32_t>(bgra.step), t);
        ASSERT_TRUE(out) << t;
        EXPECT_TRUE(out->analysed) << t;
        ASSERT_TRUE(out->framing.quad) << t;
        EXPECT_LT(cornerDistance(*out->framing.quad, filming.quad()), tolerancePx_) << t;
        EXPECT_FALSE(out->result.icons.empty()) << t;
        for (const PipelineAlert& alert : out->alerts) {
            EXPECT_NE(alert.kind, AlertKind::FRAMING) << t << ": " << alert.text;
        }
        if (t == 2000) {
            EXPECT_TRUE(out->framing.moved);
            EXPECT_EQ(out->framing.state, FramingState::FOLLOWING);
        }
    }
}

// Without a quad the follower searches the whole frame once a second: nothing is analysed, and nothing said,
// until the minimap is first seen (a minimap never found cannot be lost).
TEST_F(FollowingPipeline, FindsTheMinimapWithoutAQuad) {
    FramePipeline pipeline;
    pipeline.configure({}, std::nullopt, 0);
    pipeline.setFollowing(true);
    pipeline.setMonitoring(true);
    for (std::int64_t t = 0; t <= 4000; t += 200) {
        const std::optional<PipelineOutput> out = process(pipeline, t, true);
        ASSERT_TRUE(out) << t;
        EXPECT_FALSE(out->analysed) << t;
        EXPECT_EQ(out->framing.state, FramingState::SEARCHING) << t;
        EXPECT_TRUE(out->alerts.empty()) << t;
    }
    std::optional<std::int64_t> found;
    for (std::int64_t t = 4200; t <= 5200 && !found; t += 200) {
        const std::optional<PipelineOutput> out = process(pipeline, t, false);
        ASSERT_TRUE(out) << t;
        if (out->analysed) {
            found = t;
            ASSERT_TRUE(out->framing.quad);
            EXPECT_EQ(out->framing.state, FramingState::FOLLOWING);
            EXPECT_TRUE(out->framing.moved);
            EXPECT_LT(cornerDistance(*out->framing.quad, camera_.quad()), tolerancePx_);
            EXPECT_FALSE(out->result.icons.empty());
            EXPECT_TRUE(out->alerts.empty());  // first found, not found again
        }
    }
    EXPECT_EQ(found, 5000);  // the first search after the lens was uncovered
}

// A decoder's planar frame is searched as it comes, as the app's camera delivers it.
TEST_F(FollowingPipeline, FindsTheMinimapInPlanarFrames) {
    FramePipeline pipeline;
    pipeline.configure({}, std::nullopt, 0);
    pipeline.setFollowing(true);
    camera_.film(minimap_, 0, frame_);
    const synth::I420Frame planar(frame_.bgra);
    const std::optional<PipelineOutput> out = pipeline.processPlanes(planar.planes(), 0);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->analysed);
    ASSERT_TRUE(out->framing.quad);
    EXPECT_LT(cornerDistance(*out->framing.quad, camera_.quad()), tolerancePx_);
    EXPECT_FALSE(out->result.icons.empty());
}

// Following off, every admitted frame is analysed through the configured quad, minimap or not; turning
// following on and off again comes back to that quad, wherever the follower had moved it.
TEST_F(FollowingPipeline, FollowingOffKeepsTheConfiguredQuad) {
    // Twice the tolerance to the right of the minimap: close enough for the follower to find its way onto it.
    FrameQuad off = camera_.quad();
    for (Point* corner : {&off.tl, &off.tr, &off.br, &off.bl}) {
        corner->x += 2.0 * tolerancePx_ / VirtualCamera::WIDTH;
    }
    FramePipeline pipeline;
    pipeline.configure({}, off, 0);
    std::optional<PipelineOutput> out = process(pipeline, 0, true);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->analysed);
    EXPECT_EQ(out->framing.state, FramingState::FOUND);
    EXPECT_EQ(out->framing.quad, off);
    EXPECT_FALSE(out->framing.moved);

    pipeline.setFollowing(true);
    out = process(pipeline, 200, false);
    ASSERT_TRUE(out && out->framing.quad);
    EXPECT_TRUE(out->framing.moved);
    EXPECT_LT(cornerDistance(pipeline.quad(), camera_.quad()), tolerancePx_);

    pipeline.setFollowing(false);
    EXPECT_EQ(pipeline.quad(), off);
    out = process(pipeline, 400, true);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->analysed);
    EXPECT_EQ(out->framing.quad, off);
}

}  // namespace
}  // namespace tarvelin::pipeline
