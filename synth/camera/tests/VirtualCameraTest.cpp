#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/pipeline/rectification/Rectifier.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/camera/I420Frame.h"
#include "tarvelin/synth/camera/VirtualCamera.h"

namespace tarvelin::synth {
namespace {

using veldrin::core::RgbImage;

constexpr int SIZE = 320;

// Poses across the drawn range, each with the clean look: the frame is the perspective warp alone.
CameraSetup cleanSetup(std::uint32_t seed) {
    CameraSetup setup = CameraSetup::fromSeed(seed);
    setup.look = CameraLook::clean();
    return setup;
}

// The quad of a filmed frame rectified back to SIZE×SIZE by the pipeline's own rectifier.
cv::Mat rectified(const VirtualCamera& camera, const FilmedFrame& frame) {
    pipeline::Rectifier rectifier;
    cv::Mat square;
    EXPECT_TRUE(rectifier.rectify(frame.bgra, camera.quad().upright(0), SIZE, square));
    return square;
}

cv::Mat bgraOf(const RgbImage& image) {
    // Packed 0xAARRGGBB pixels are the bytes B, G, R, A on a little-endian machine.
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<std::int32_t*>(image.data())).clone();
}

// Bright discs of radius 4.5 px on a dark minimap, on a 5×5 grid from 20 px inside the edges.
std::vector<cv::Point2d> markPositions() {
    std::vector<cv::Point2d> marks;
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
            marks.emplace_back(20.0 + 70.0 * i, 20.0 + 70.0 * j);
        }
    }
    return marks;
}

RgbImage markedMinimap() {
    RgbImage image = RgbImage::blank(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            double cover = 0.0;
            for (const cv::Point2d& m : markPositions()) {
                cover = std::max(cover, std::clamp(5.0 - std::hypot(x + 0.5 - m.x, y + 0.5 - m.y), 0.0, 1.0));
            }
            const auto v = static_cast<std::int32_t>(std::lround(10 + 230 * cover));
            image.set(x, y, RgbImage::rgb(v, v, v));
        }
    }
    return image;
}

// Centre of the light above the window's darkest level within 9 px of `near` (pixel centres at i + 0.5).
cv::Point2d centroid(const cv::Mat& square, cv::Point2d near) {
    cv::Mat grey;
    cv::cvtColor(square, grey, cv::COLOR_BGRA2GRAY);
    const cv::Rect window(static_cast<int>(near.x) - 9, static_cast<int>(near.y) - 9, 19, 19);
    double floor = 255.0;
    cv::minMaxLoc(grey(window), &floor);
    double sum = 0.0;
    cv::Point2d at(0.0, 0.0);
    for (int y = window.y; y < window.br().y; ++y) {
        for (int x = window.x; x < window.br().x; ++x) {
            const double w = std::max(0.0, grey.at<std::uint8_t>(y, x) - floor - 8.0);
            sum += w;
            at += w * cv::Point2d(x + 0.5, y + 0.5);
        }
    }
    return at / sum;
}

struct MarkErrors {
    cv::Point2d mean;  // the shift common to all marks, minimap px
    double worst;      // the largest single displacement, minimap px
};

MarkErrors markErrors(const VirtualCamera& camera, const FilmedFrame& frame) {
    const cv::Mat square = rectified(camera, frame);
    const std::vector<cv::Point2d> marks = markPositions();
    MarkErrors errors{{0.0, 0.0}, 0.0};
    for (const cv::Point2d& m : marks) {
        const cv::Point2d error = centroid(square, m) - m;
        errors.mean += error / static_cast<double>(marks.size());
        errors.worst = std::max(errors.worst, cv::norm(error));
    }
    return errors;
}

// Every mark comes back where it was drawn, whatever the pose, with the clean look and through a drawn look
// (blur, glare, moiré, noise, JPEG) alike: the reported quad is exactly the one the frame was drawn with.
// Half a frame pixel off would shift every mark by about 0.3 px.
TEST(VirtualCamera, MarksComeBackWhereTheyWereDrawn) {
    const RgbImage minimap = markedMinimap();
    for (const std::uint32_t seed : {1u, 3u, 5u, 6u}) {  // the four corners of the screen
        for (const CameraSetup& setup : {cleanSetup(seed), CameraSetup::fromSeed(seed)}) {
            VirtualCamera camera(setup);
            const MarkErrors errors = markErrors(camera, camera.film(minimap, 0));
            EXPECT_LT(cv::norm(errors.mean), 0.03) << setup;
            EXPECT_LT(errors.worst, 0.15) << setup;
            // The quad known without a camera (the demo's start quad) is the one the frame was drawn with.
            EXPECT_EQ(VirtualCamera::quadOf(setup), camera.quad()) << setup;
        }
    }
}

// The rectified quad of a clean frame is the minimap itself, up to the two resamplings (the camera's warp
// and the rectifier's: about 2 levels on average over the demo's detailed map). A turned or mirrored quad
// would differ by tens of levels.
TEST(VirtualCamera, RectifiedCleanFrameIsTheMinimap) {
    const RgbImage minimap = renderScene(DemoScript::sceneAt(20'000));
    const cv::Mat truth = bgraOf(minimap);
    for (const std::uint32_t seed : {7u, 8u, 9u}) {
        VirtualCamera camera(cleanSetup(seed));
        cv::Mat difference;
        cv::absdiff(rectified(camera, camera.film(minimap, 0)), truth, difference);
        const cv::Scalar mean = cv::mean(difference);
        EXPECT_LT((mean[0] + mean[1] + mean[2]) / 3.0, 3.0) << camera.setup().pose;
    }
}

TEST(VirtualCamera, FramesAreFullHdBgraWithA420Jpeg) {
    VirtualCamera camera(11);
    const FilmedFrame frame = camera.film(renderScene(DemoScript::sceneAt(0)), 0);
    EXPECT_EQ(frame.bgra.type(), CV_8UC4);
    EXPECT_EQ(frame.bgra.size(), cv::Size(VirtualCamera::WIDTH, VirtualCamera::HEIGHT));
    std::vector<cv::Mat> channels;
    cv::split(frame.bgra, channels);
    EXPECT_EQ(cv::countNonZero(channels[3] != 255), 0);
    // The baseline frame header (FF C0): three components, luma sampled 2×2, both chroma 1×1.
    const auto sof = std::ranges::search(frame.jpeg, std::vector<std::uint8_t>{0xFF, 0xC0});
    ASSERT_FALSE(sof.empty());
    const auto header =
        std::span(frame.jpeg).subspan(static_cast<std::size_t>(sof.begin() - frame.jpeg.begin()));
    ASSERT_GE(header.size(), 19u);
    EXPECT_EQ(header[9], 3);
    EXPECT_EQ(header[11], 0x22);
    EXPECT_EQ(header[14], 0x11);
    EXPECT_EQ(header[17], 0x11);
}

// The same camera and frame index give the same bytes; another index gives other noise over the same picture.
TEST(VirtualCamera, FramesAreDeterministicAndTheNoiseIsNewEveryFrame) {
    const RgbImage minimap = renderScene(DemoScript::sceneAt(5'000));
    VirtualCamera first(21);
    VirtualCamera second(21);
    const FilmedFrame a = first.film(minimap, 4);
    EXPECT_EQ(second.film(minimap, 4).jpeg, a.jpeg);
    EXPECT_EQ(first.film(minimap, 4).jpeg, a.jpeg);

    const FilmedFrame b = first.film(minimap, 5);
    EXPECT_NE(b.jpeg, a.jpeg);
    cv::Mat difference;
    cv::absdiff(a.bgra, b.bgra, difference);
    const double mean = cv::mean(difference)[1];
    EXPECT_GT(mean, 0.3);
    EXPECT_LT(mean, 6.0);

    // Without noise and compression two frames of the same minimap are the same picture.
    VirtualCamera clean(cleanSetup(21));
    EXPECT_EQ(cv::norm(clean.film(minimap, 4).bgra, clean.film(minimap, 5).bgra, cv::NORM_INF), 0.0);
}

TEST(VirtualCamera, RefusesAMinimapOfAnotherSize) {
    VirtualCamera camera(cleanSetup(1));
    EXPECT_THROW(camera.film(RgbImage::blank(256, 256), 0), std::invalid_argument);
    EXPECT_THROW(VirtualCamera(cleanSetup(1), 8), std::invalid_argument);
}

// The I420 planes show the pipeline the same square as the BGRA frame, within the chroma's resampling.
TEST(VirtualCamera, I420PlanesGiveThePipelineTheSameSquare) {
    VirtualCamera camera(31);
    const FilmedFrame frame = camera.film(renderScene(DemoScript::sceneAt(2'000)), 0);
    const auto square = [&](bool planar) {
        pipeline::FramePipeline pipeline;
        pipeline.setEnhancement(false);
        pipeline.configure({}, camera.quad(), 0);
        const I420Frame yuv(frame.bgra);
        const auto out =
            planar ? pipeline.processPlanes(yuv.planes(), 0)
                   : pipeline.processFrame({frame.bgra.data, frame.bgra.total() * 4}, frame.bgra.cols,
                                           frame.bgra.rows, static_cast<std::int32_t>(frame.bgra.step), 0);
        EXPECT_TRUE(out.has_value());
        const std::span<const std::int32_t> pixels = pipeline.lastMinimap();
        return cv::Mat(SIZE, SIZE, CV_8UC4, const_cast<std::int32_t*>(pixels.data())).clone();
    };
    cv::Mat difference;
    cv::absdiff(square(true), square(false), difference);
    const cv::Scalar mean = cv::mean(difference);
    EXPECT_LT((mean[0] + mean[1] + mean[2]) / 3.0, 2.0);
}

}  // namespace
}  // namespace tarvelin::synth
