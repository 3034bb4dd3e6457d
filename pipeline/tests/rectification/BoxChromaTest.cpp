#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "LayoutFrames.h"
#include "common/WideVectors.h"
#include "rectification/BoxChroma.h"
#include "rectification/Homography.h"
#include "rectification/PerspectiveMap.h"

namespace tarvelin::pipeline {
namespace {

// The chroma as the whole-frame conversion sees it: each sample painted over its block of luma pixels
// (nearest-neighbour enlargement gives column x the sample x / 2, odd sizes included).
cv::Mat paintedOverBlocks(const Component& c, cv::Size luma) {
    cv::Mat plane;
    cv::extractChannel(c.mat, plane, c.channel);
    cv::Mat full;
    cv::resize(plane, full, luma, 0.0, 0.0, cv::INTER_NEAREST);
    return full;
}

TEST(BoxChroma, SamplesTheBlockPaintedChromaThroughTheLumaHomography) {
    // By definition each output pixel's U (V) is the bilinear sample, at the luma point under its centre,
    // of the chroma painted over its blocks at luma resolution. The sampler reads the subsampled plane
    // instead; it must give the same bytes, beyond the frame's edges too, for every way chroma is stored.
    cv::Mat even(216, 384, CV_8UC4);
    cv::RNG(3).fill(even, cv::RNG::UNIFORM, 0, 256);
    cv::Mat odd = even(cv::Rect(0, 0, 383, 215)).clone();  // the last block of each row half outside
    const Rectifier::Corners quads[] = {
        {{{120.3, 40.7}, {300.1, 35.2}, {310.8, 200.4}, {110.6, 190.9}}},  // inside, shrunk
        {{{-20.5, -10.25}, {200.0, 5.0}, {190.0, 240.0}, {-5.0, 230.0}}},  // past three edges
        {{{100.0, 60.0}, {140.0, 61.0}, {139.0, 100.0}, {101.0, 99.0}}},   // enlarged
    };
    for (const cv::Mat* picture : {&even, &odd})
        for (PixelLayout layout : {PixelLayout::YUV420P, PixelLayout::NV21, PixelLayout::UYVY}) {
            const testing::LayoutFrame frame = testing::makeLayoutFrame(*picture, layout, 8);
            const PlaneViews views = planeViews(frame.planes);
            const cv::Mat paintedU = paintedOverBlocks(views.u, picture->size());
            const cv::Mat paintedV = paintedOverBlocks(views.v, picture->size());
            for (const auto& quad : quads) {
                const cv::Size size(64, 64);
                PerspectiveMap map;
                const cv::Matx33d transform = *rectangleToQuad(quad, size);
                cv::Mat expectedU(size, CV_8UC1);
                cv::Mat expectedV(size, CV_8UC1);
                map.warpComponent(paintedU, 0, transform, expectedU, 128);
                map.warpComponent(paintedV, 0, transform, expectedV, 128);
                for (const bool wide : {true, false}) {
                    allowWideVectors(wide);
                    BoxChroma chroma;
                    cv::Mat u;
                    cv::Mat v;
                    ASSERT_TRUE(chroma.sample(views, quad, size, 128, u, v));
                    allowWideVectors(true);
                    const std::string where = std::string(name(layout)) + " " +
                                              std::to_string(picture->cols) + "x" +
                                              std::to_string(picture->rows) + (wide ? " wide" : " plain");
                    EXPECT_EQ(cv::norm(u, expectedU, cv::NORM_INF), 0.0) << where;
                    EXPECT_EQ(cv::norm(v, expectedV, cv::NORM_INF), 0.0) << where;
                }
            }
        }
}

}  // namespace
}  // namespace tarvelin::pipeline
