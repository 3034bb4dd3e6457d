#include <gtest/gtest.h>

#include <cstdint>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "PerspectiveMap.h"

namespace tarvelin::pipeline {
namespace {

cv::Mat noise(int rows, int cols, std::uint64_t seed) {
    cv::Mat m(rows, cols, CV_8UC4);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

cv::Mat openCvWarp(const cv::Mat& frame, const cv::Matx33d& transform, cv::Size size) {
    cv::Mat out;
    cv::warpPerspective(frame, out, transform, size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 255));
    return out;
}

// The number of output bytes that differ from OpenCV's own warp, and by how much at most.
struct Difference {
    int bytes;
    double largest;
};

Difference compare(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat d;
    cv::absdiff(a, b, d);
    double largest = 0.0;
    cv::minMaxLoc(d.reshape(1), nullptr, &largest);
    return {cv::countNonZero(d.reshape(1)), largest};
}

// Output pixel -> frame pixel: a tilted camera view of a minimap, one that reaches past the frame's left
// and top edges, and a plain enlargement.
const cv::Matx33d TRANSFORMS[] = {
    {0.9, 0.05, 600.0, -0.03, 0.85, 200.0, 2e-5, 1e-5, 1.0},
    {1.1, -0.2, -80.0, 0.15, 1.05, -60.0, -1e-4, 3e-5, 1.0},
    {0.25, 0.0, 810.0, 0.0, 0.25, 470.0, 0.0, 0.0, 1.0},
};

TEST(PerspectiveMap, GivesOpenCvsPerspectiveWarp) {
    const cv::Mat frame = noise(1080, 1920, 7);
    for (const cv::Matx33d& transform : TRANSFORMS) {
        SCOPED_TRACE(testing::Message() << cv::Mat(transform));
        PerspectiveMap map;
        cv::Mat out(640, 600, CV_8UC4);
        map.warp(frame, transform, out);
        const Difference d = compare(out, openCvWarp(frame, transform, out.size()));
        EXPECT_EQ(d.bytes, 0) << "largest difference " << d.largest;
    }
}

TEST(PerspectiveMap, FollowsEveryChangeOfTransformSizeOrFrame) {
    const cv::Mat first = noise(1080, 1920, 1);
    const cv::Mat second = noise(1080, 1920, 2);
    PerspectiveMap map;
    const struct {
        const cv::Mat* frame;
        const cv::Matx33d* transform;
        cv::Size size;
    } steps[] = {
        {&first, &TRANSFORMS[0], {640, 640}},
        {&second, &TRANSFORMS[0], {640, 640}},  // same tables, new pixels
        {&second, &TRANSFORMS[1], {640, 640}},  // new transform
        {&second, &TRANSFORMS[1], {400, 300}},  // new size
        {&first, &TRANSFORMS[0], {640, 640}},   // back again
    };
    for (const auto& step : steps) {
        cv::Mat out(step.size, CV_8UC4);
        map.warp(*step.frame, *step.transform, out);
        const Difference d = compare(out, openCvWarp(*step.frame, *step.transform, step.size));
        EXPECT_EQ(d.bytes, 0) << "largest difference " << d.largest;
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
