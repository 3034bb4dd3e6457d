#include <gtest/gtest.h>

#include <cstdint>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "common/WideVectors.h"
#include "planes/Bt601.h"

namespace tarvelin::pipeline {
namespace {

TEST(Bt601, GivesOpenCvsConversionOfEveryPixel) {
    // Every (U, V) pair under sixteen luma values from black to white, as one I420 picture: each 2×2 block
    // holds one pair, so OpenCV's conversion of the picture must equal ours of its 4:4:4 form (the block's
    // chroma on each of its pixels), with the wide path and without.
    constexpr int SIDE = 1024;
    cv::Mat i420(SIDE * 3 / 2, SIDE, CV_8UC1);
    cv::Mat y(SIDE, SIDE, CV_8UC1, i420.data);
    cv::Mat u(SIDE / 2, SIDE / 2, CV_8UC1, i420.data + SIDE * SIDE);
    cv::Mat v(SIDE / 2, SIDE / 2, CV_8UC1, i420.data + SIDE * SIDE * 5 / 4);
    for (int by = 0; by < SIDE / 2; ++by) {
        for (int bx = 0; bx < SIDE / 2; ++bx) {
            const int block = by * (SIDE / 2) + bx;
            u.at<std::uint8_t>(by, bx) = static_cast<std::uint8_t>(block & 255);
            v.at<std::uint8_t>(by, bx) = static_cast<std::uint8_t>((block >> 8) & 255);
            const int lumaGroup = block >> 16;  // 0..3: four blocks per pair, four pixels per block
            for (int k = 0; k < 4; ++k) {
                y.at<std::uint8_t>(2 * by + k / 2, 2 * bx + k % 2) =
                    static_cast<std::uint8_t>(17 * (4 * lumaGroup + k));
            }
        }
    }
    cv::Mat expected;
    cv::cvtColor(i420, expected, cv::COLOR_YUV2BGRA_I420);
    cv::Mat fullU;
    cv::Mat fullV;
    cv::resize(u, fullU, y.size(), 0.0, 0.0, cv::INTER_NEAREST);
    cv::resize(v, fullV, y.size(), 0.0, 0.0, cv::INTER_NEAREST);
    for (const bool wide : {true, false}) {
        allowWideVectors(wide);
        cv::Mat out;
        yuvToBgra(y, fullU, fullV, out);
        allowWideVectors(true);
        ASSERT_EQ(out.type(), CV_8UC4);
        EXPECT_EQ(cv::norm(out, expected, cv::NORM_INF), 0.0) << (wide ? "wide" : "plain");
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
