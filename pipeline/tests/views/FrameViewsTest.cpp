#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "LayoutFrames.h"
#include "tarvelin/pipeline/views/FrameViews.h"
#include "veldrin/core/geometry/FrameRotation.h"

namespace tarvelin::pipeline {
namespace {

using testing::convertWholeFrame;
using testing::LayoutFrame;
using testing::makeLayoutFrame;

cv::Mat noise(int rows, int cols, std::uint64_t seed) {
    cv::Mat m(rows, cols, CV_8UC4);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    m.reshape(1, rows * cols).col(3).setTo(255);
    return m;
}

// The picture the user sees of a raw frame that arrives turned `degrees`, pixel by pixel through the core's
// FrameRotation (pixel centres mapped, so the test does not lean on cv::rotate).
cv::Mat uprightOf(const cv::Mat& raw, std::int32_t degrees) {
    const veldrin::core::FrameRotation rotation(raw.cols, raw.rows, degrees);
    cv::Mat upright(rotation.uprightHeight(), rotation.uprightWidth(), raw.type());
    for (int y = 0; y < upright.rows; ++y) {
        for (int x = 0; x < upright.cols; ++x) {
            const veldrin::core::Point p = rotation.uprightToRaw(x + 0.5, y + 0.5);
            upright.at<cv::Vec4b>(y, x) =
                raw.at<cv::Vec4b>(static_cast<int>(std::floor(p.y)), static_cast<int>(std::floor(p.x)));
        }
    }
    return upright;
}

// The LOUPE_SIDE² pixels of `picture` whose top-left is (x0, y0), edge pixels repeated beyond it.
cv::Mat window(const cv::Mat& picture, int x0, int y0) {
    cv::Mat out(LOUPE_SIDE, LOUPE_SIDE, CV_8UC4);
    for (int j = 0; j < LOUPE_SIDE; ++j) {
        for (int i = 0; i < LOUPE_SIDE; ++i) {
            out.at<cv::Vec4b>(j, i) = picture.at<cv::Vec4b>(std::clamp(y0 + j, 0, picture.rows - 1),
                                                            std::clamp(x0 + i, 0, picture.cols - 1));
        }
    }
    return out;
}

TEST(Loupe, ShowsTheFramePixelsAroundThePointWithTheEdgesRepeated) {
    // A small noise frame, so that windows overhang it on every side; each YUV layout is compared with the
    // whole frame converted, pixel for pixel (the loupe converts the same samples the same way).
    const cv::Mat bgra = noise(150, 200, 9);
    const struct {
        double x;
        double y;
        int x0;  // expected top-left of the window in frame pixels
        int y0;
    } points[] = {
        {0.0, 0.0, -60, -60},    // the frame's top-left corner: three quarters repeated edge
        {1.0, 1.0, 140, 90},     // bottom-right corner
        {0.5, 0.5, 40, 15},      // the middle of a frame smaller than the loupe: overhangs everywhere
        {0.2525, 0.7, -9, 45},   // 50.5 px rounds to the boundary at 51 (odd: not on a chroma block)
        {-3.0, 5.0, -660, 690},  // far outside: every pixel repeats the bottom-left corner
    };
    for (PixelLayout layout : ALL_PIXEL_LAYOUTS) {
        const LayoutFrame frame = makeLayoutFrame(bgra, layout, 8);
        const cv::Mat whole = convertWholeFrame(frame);
        for (const auto& p : points) {
            SCOPED_TRACE(std::string(name(layout)) + " at " + std::to_string(p.x) + ", " +
                         std::to_string(p.y));
            cv::Mat loupe;
            renderLoupe(frame.planes, {p.x, p.y}, 0, loupe);
            ASSERT_EQ(loupe.type(), CV_8UC4);
            ASSERT_EQ(loupe.size(), cv::Size(LOUPE_SIDE, LOUPE_SIDE));
            const int x0 = std::max(p.x0, -LOUPE_SIDE);  // as far out as matters
            const int y0 = std::min(p.y0, 150 + LOUPE_SIDE);
            EXPECT_EQ(cv::norm(loupe, window(whole, x0, y0), cv::NORM_INF), 0.0);
        }
        // At the top-left corner the whole top-left quarter is the corner pixel.
        cv::Mat loupe;
        renderLoupe(frame.planes, {0.0, 0.0}, 0, loupe);
        const cv::Mat quarter = loupe(cv::Rect(0, 0, LOUPE_SIDE / 2 + 1, LOUPE_SIDE / 2 + 1));
        const cv::Vec4b corner = whole.at<cv::Vec4b>(0, 0);
        EXPECT_EQ(cv::norm(quarter, cv::Mat(quarter.size(), CV_8UC4, cv::Scalar(corner)), cv::NORM_INF), 0.0)
            << name(layout);
    }
}

TEST(FrameViews, LoupeAndPreviewAreTurnedUpright) {
    const cv::Mat bgra = noise(150, 200, 4);
    for (PixelLayout layout : {PixelLayout::BGRA, PixelLayout::YUV420P, PixelLayout::YUYV}) {
        const LayoutFrame frame = makeLayoutFrame(bgra, layout);
        const cv::Mat whole = convertWholeFrame(frame);
        for (std::int32_t degrees : {0, 90, 180, 270}) {
            SCOPED_TRACE(std::string(name(layout)) + " turned " + std::to_string(degrees));
            const cv::Mat upright = uprightOf(whole, degrees);
            // Raw pixel boundary (30, 100) is where the user sees it in the upright picture.
            const veldrin::core::FrameRotation rotation(200, 150, degrees);
            const veldrin::core::Point seen = rotation.rawToUpright(30.0, 100.0);
            cv::Mat loupe;
            renderLoupe(frame.planes, {30.0 / 200.0, 100.0 / 150.0}, degrees, loupe);
            EXPECT_EQ(cv::norm(loupe,
                               window(upright, static_cast<int>(seen.x) - LOUPE_SIDE / 2,
                                      static_cast<int>(seen.y) - LOUPE_SIDE / 2),
                               cv::NORM_INF),
                      0.0);
            // Unshrunk, the preview is the upright picture itself.
            cv::Mat preview;
            renderPreview(frame.planes, degrees, 200, preview);
            ASSERT_EQ(preview.size(), upright.size());
            EXPECT_EQ(cv::norm(preview, upright, cv::NORM_INF), 0.0);
            // Shrunk, the sides follow the upright picture.
            renderPreview(frame.planes, degrees, 100, preview);
            EXPECT_EQ(preview.size(), degrees % 180 == 0 ? cv::Size(100, 75) : cv::Size(75, 100));
        }
    }
}

TEST(FrameViews, PreviewShrinksTheLongerSideToMaxSide) {
    // A camera frame showing a synthetic minimap: packed layouts give exactly OpenCV's area averaging of the
    // frame; YUV ones average luma the same way and chroma at half the preview's resolution, which softens
    // colour edges only (the bound is on the mean per channel; measured at most 0.85, and one level on the
    // single pixel of a 1×1 preview).
    const FrameQuad quad{{0.30, 0.20}, {0.70, 0.22}, {0.72, 0.90}, {0.28, 0.88}};
    const cv::Mat bgra = testing::sceneFrame(testing::sceneMinimap(2), quad);
    const struct {
        std::int32_t maxSide;
        cv::Size size;
    } cases[] = {{960, {960, 540}}, {333, {333, 187}}, {4000, {1920, 1080}}, {1, {1, 1}}};
    for (PixelLayout layout : ALL_PIXEL_LAYOUTS) {
        const LayoutFrame frame = makeLayoutFrame(bgra, layout, 16);
        const cv::Mat whole = convertWholeFrame(frame);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name(layout)) + " at most " + std::to_string(c.maxSide));
            cv::Mat preview;
            renderPreview(frame.planes, 0, c.maxSide, preview);
            ASSERT_EQ(preview.type(), CV_8UC4);
            ASSERT_EQ(preview.size(), c.size);
            cv::Mat expected;
            cv::resize(whole, expected, c.size, 0.0, 0.0, cv::INTER_AREA);
            if (!isYuv(layout)) {
                EXPECT_EQ(cv::norm(preview, expected, cv::NORM_INF), 0.0);
                continue;
            }
            cv::Mat diff;
            cv::absdiff(preview, expected, diff);
            const cv::Scalar mean = cv::mean(diff);
            EXPECT_LE(std::max({mean[0], mean[1], mean[2]}), 1.5);
            EXPECT_EQ(mean[3], 0.0);
        }
    }
}

TEST(FrameViews, RejectBadArgumentsAndLeaveTheOutputAlone) {
    const LayoutFrame frame = makeLayoutFrame(noise(64, 64, 1), PixelLayout::NV12);
    FramePlanes broken = frame.planes;
    broken.planes[1] = {};
    cv::Mat out(5, 5, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    const cv::Mat before = out.clone();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(renderLoupe(frame.planes, {0.5, 0.5}, 45, out), std::invalid_argument);
    EXPECT_THROW(renderLoupe(frame.planes, {nan, 0.5}, 0, out), std::invalid_argument);
    EXPECT_THROW(renderLoupe(frame.planes, {0.5, std::numeric_limits<double>::infinity()}, 0, out),
                 std::invalid_argument);
    EXPECT_THROW(renderLoupe(broken, {0.5, 0.5}, 0, out), std::invalid_argument);
    EXPECT_THROW(renderPreview(frame.planes, 0, 0, out), std::invalid_argument);
    EXPECT_THROW(renderPreview(frame.planes, -90, 100, out), std::invalid_argument);
    EXPECT_THROW(renderPreview(broken, 0, 100, out), std::invalid_argument);
    EXPECT_EQ(cv::norm(out, before, cv::NORM_INF), 0.0);
}

}  // namespace
}  // namespace tarvelin::pipeline
