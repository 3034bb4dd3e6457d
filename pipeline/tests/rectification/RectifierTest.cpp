#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "tarvelin/pipeline/rectification/Rectifier.h"

namespace tarvelin::pipeline {
namespace {

constexpr int FRAME_W = 1920;
constexpr int FRAME_H = 1080;
constexpr int SIZE = 320;

cv::Mat noise(int rows, int cols, std::uint64_t seed) {
    cv::Mat m(rows, cols, CV_8UC4);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Four flat quadrants, so orientation and placement show at a glance: red, green / white, blue.
cv::Mat quadrants(int side) {
    cv::Mat m(side, side, CV_8UC4);
    const int h = side / 2;
    m(cv::Rect(0, 0, h, h)).setTo(cv::Scalar(0, 0, 255, 255));
    m(cv::Rect(h, 0, side - h, h)).setTo(cv::Scalar(0, 255, 0, 255));
    m(cv::Rect(h, h, side - h, side - h)).setTo(cv::Scalar(255, 0, 0, 255));
    m(cv::Rect(0, h, h, side - h)).setTo(cv::Scalar(255, 255, 255, 255));
    return m;
}

// The raw frame of a source turned `rotation` clockwise, whose upright picture shows `upright` at the
// region `at` of the raw frame (the region's raw size is `upright` turned back). Returns the region's quad.
FrameQuad placeInFrame(cv::Mat& frame, const cv::Mat& upright, cv::Point at, int rotation) {
    cv::Mat raw;
    switch (rotation) {
        case 90:
            cv::rotate(upright, raw, cv::ROTATE_90_COUNTERCLOCKWISE);
            break;
        case 180:
            cv::rotate(upright, raw, cv::ROTATE_180);
            break;
        case 270:
            cv::rotate(upright, raw, cv::ROTATE_90_CLOCKWISE);
            break;
        default:
            raw = upright;
    }
    raw.copyTo(frame(cv::Rect(at, raw.size())));
    const double x0 = static_cast<double>(at.x) / frame.cols;
    const double y0 = static_cast<double>(at.y) / frame.rows;
    const double x1 = static_cast<double>(at.x + raw.cols) / frame.cols;
    const double y1 = static_cast<double>(at.y + raw.rows) / frame.rows;
    // Labelled crossed on purpose: upright() must sort them out.
    return {{x1, y1}, {x0, y0}, {x0, y1}, {x1, y0}};
}

TEST(Rectifier, ExactSquareRegionComesOutUprightBitForBit) {
    // A 320×320 region of whole pixels needs no resampling: every byte, alpha included, must survive, which
    // also pins the half-pixel placement (an offset would blend neighbouring noise pixels).
    const cv::Mat expected = noise(SIZE, SIZE, 7);
    for (int rotation : {0, 90, 180, 270}) {
        cv::Mat frame = noise(FRAME_H, FRAME_W, 11);
        const FrameQuad quad = placeInFrame(frame, expected, {1237, 402}, rotation);
        Rectifier rectifier;
        cv::Mat out;
        ASSERT_TRUE(rectifier.rectify(frame, quad.upright(rotation), SIZE, out)) << rotation;
        ASSERT_EQ(out.type(), CV_8UC4);
        ASSERT_EQ(out.size(), cv::Size(SIZE, SIZE));
        EXPECT_EQ(cv::norm(out, expected, cv::NORM_INF), 0.0) << "rotation " << rotation;
    }
}

TEST(Rectifier, ResampledRegionsLandUpright) {
    const struct {
        int rotation;
        int width;  // of the upright region, in frame pixels
        int height;
    } cases[] = {
        {0, 700, 700},                     // shrinks 1.5× or more: 2×2 supersampling
        {90, 700, 700},                    //
        {0, 180, 180},                     // enlarged: Lanczos
        {0, 420, 420},                     // shrunk 1.3×: widened Lanczos
        {270, 180, 180}, {180, 480, 400},  // not square
        {90, 260, 420},
    };
    for (const auto& c : cases) {
        cv::Mat frame(FRAME_H, FRAME_W, CV_8UC4, cv::Scalar(40, 40, 40, 255));
        cv::Mat upright;
        cv::resize(quadrants(512), upright, {c.width, c.height}, 0, 0, cv::INTER_NEAREST);
        const FrameQuad quad = placeInFrame(frame, upright, {300, 150}, c.rotation);
        Rectifier rectifier;
        cv::Mat out;
        ASSERT_TRUE(rectifier.rectify(frame, quad.upright(c.rotation), SIZE, out));
        const cv::Vec4b tl = out.at<cv::Vec4b>(80, 80);
        const cv::Vec4b tr = out.at<cv::Vec4b>(80, 240);
        const cv::Vec4b br = out.at<cv::Vec4b>(240, 240);
        const cv::Vec4b bl = out.at<cv::Vec4b>(240, 80);
        EXPECT_EQ(tl, cv::Vec4b(0, 0, 255, 255)) << c.rotation << " " << c.width << "x" << c.height;
        EXPECT_EQ(tr, cv::Vec4b(0, 255, 0, 255)) << c.rotation << " " << c.width << "x" << c.height;
        EXPECT_EQ(br, cv::Vec4b(255, 0, 0, 255)) << c.rotation << " " << c.width << "x" << c.height;
        EXPECT_EQ(bl, cv::Vec4b(255, 255, 255, 255)) << c.rotation << " " << c.width << "x" << c.height;
        // The whole square is the region: no frame background along the edges.
        cv::Mat edges;
        cv::inRange(out, cv::Scalar(30, 30, 30, 0), cv::Scalar(50, 50, 50, 255), edges);
        EXPECT_EQ(cv::countNonZero(edges), 0) << c.rotation << " " << c.width << "x" << c.height;
    }
}

TEST(Rectifier, SkipsRegionsUnderSixteenPixelsOrNotFinite) {
    // A 1024-pixel frame makes n/1024 exact, so a side is exactly n pixels.
    const cv::Mat frame = noise(1024, 1024, 3);
    const auto rect = [](double w, double h) {
        const double x = 0.25;
        const double y = 0.5;
        return FrameQuad{{x, y}, {x + w / 1024, y}, {x + w / 1024, y + h / 1024}, {x, y + h / 1024}};
    };
    const struct {
        const char* name;
        FrameQuad quad;
        bool rectified;
    } cases[] = {
        {"16 x 16", rect(16, 16), true},
        {"15 x 300", rect(15, 300), false},
        {"300 x 15", rect(300, 15), false},
        {"coincident corners", {{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}}, false},
        {"NaN corner", {{NAN, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}}, false},
        {"infinite corner", {{0.1, 0.1}, {INFINITY, 0.1}, {0.9, 0.9}, {0.1, 0.9}}, false},
        // Reaching far outside the frame is allowed; the outside is black.
        {"beyond the frame", {{-3.0, -3.0}, {4.0, -3.0}, {4.0, 4.0}, {-3.0, 4.0}}, true},
    };
    for (const auto& c : cases) {
        Rectifier rectifier;
        cv::Mat out(SIZE, SIZE, CV_8UC4, cv::Scalar(1, 2, 3, 4));
        const cv::Mat before = out.clone();
        EXPECT_EQ(rectifier.rectify(frame, c.quad, SIZE, out), c.rectified) << c.name;
        if (!c.rectified) {
            EXPECT_EQ(cv::norm(out, before, cv::NORM_INF), 0.0) << c.name << ": output touched";
        }
    }
}

TEST(Rectifier, ComponentsComeOutAsTheChannelsOfThePicture) {
    // A YUV frame's luma goes through rectifyComponent; it must get exactly what rectify gives a channel of a
    // picture, through each resampling step, whether the component is read from a four-channel picture or
    // from a plane of its own.
    const cv::Mat frame = noise(FRAME_H, FRAME_W, 21);
    const cv::Scalar black(0, 0, 0, 255);  // rectify's outside
    const struct {
        const char* name;
        FrameQuad quad;
    } cases[] = {
        {"area", {{0.60, 0.40}, {0.89, 0.38}, {0.91, 0.93}, {0.58, 0.95}}},
        {"lanczos", {{0.20, 0.20}, {0.40, 0.21}, {0.41, 0.58}, {0.19, 0.57}}},
        {"direct",
         {{0.25, 0.25},
          {0.25 + SIZE / 1920.0, 0.25},
          {0.25 + SIZE / 1920.0, 0.25 + SIZE / 1080.0},
          {0.25, 0.25 + SIZE / 1080.0}}},
        {"past the edges", {{-0.1, -0.2}, {0.3, -0.1}, {0.35, 0.5}, {-0.05, 0.45}}},
    };
    for (const auto& c : cases) {
        Rectifier whole;
        cv::Mat picture;
        ASSERT_TRUE(whole.rectify(frame, c.quad, SIZE, picture)) << c.name;
        const auto corners = Rectifier::frameCorners(c.quad, frame.size());
        ASSERT_TRUE(corners) << c.name;
        for (int channel = 0; channel < 4; ++channel) {
            cv::Mat expected;
            cv::extractChannel(picture, expected, channel);
            cv::Mat plane;
            cv::extractChannel(frame, plane, channel);
            const auto border = static_cast<std::uint8_t>(black[channel]);
            Rectifier fromPicture;
            Rectifier fromPlane;
            cv::Mat a;
            cv::Mat b;
            ASSERT_TRUE(fromPicture.rectifyComponent(frame, channel, *corners, {SIZE, SIZE}, border, a));
            ASSERT_TRUE(fromPlane.rectifyComponent(plane, 0, *corners, {SIZE, SIZE}, border, b));
            EXPECT_EQ(cv::norm(a, expected, cv::NORM_INF), 0.0) << c.name << " channel " << channel;
            EXPECT_EQ(cv::norm(b, expected, cv::NORM_INF), 0.0) << c.name << " channel " << channel;
        }
    }
}

TEST(Rectifier, RejectsUnsupportedFramesAndSizes) {
    Rectifier rectifier;
    cv::Mat out;
    const cv::Mat bgr(100, 100, CV_8UC3, cv::Scalar::all(0));
    const cv::Mat deep(100, 100, CV_16UC1, cv::Scalar::all(0));
    EXPECT_THROW(rectifier.rectify(bgr, FrameQuad::wholeFrame(), SIZE, out), std::invalid_argument);
    EXPECT_THROW(rectifier.rectify(deep, FrameQuad::wholeFrame(), SIZE, out), std::invalid_argument);
    EXPECT_THROW(rectifier.rectify(noise(100, 100, 1), FrameQuad::wholeFrame(), 0, out),
                 std::invalid_argument);
    const Rectifier::Corners corners{{{0, 0}, {50, 0}, {50, 50}, {0, 50}}};
    EXPECT_THROW(rectifier.rectifyComponent(noise(100, 100, 1), 4, corners, {SIZE, SIZE}, 0, out),
                 std::invalid_argument);
    EXPECT_THROW(rectifier.rectifyComponent(bgr, 0, corners, {SIZE, SIZE}, 0, out), std::invalid_argument);
    EXPECT_THROW(rectifier.rectifyComponent(noise(100, 100, 1), 0, corners, {0, SIZE}, 0, out),
                 std::invalid_argument);
}

}  // namespace
}  // namespace tarvelin::pipeline
