#include <gtest/gtest.h>

#include <cstdint>

#include <opencv2/core.hpp>

#include "LanczosScaler.h"

namespace tarvelin::pipeline {
namespace {

cv::Mat noise(int rows, int cols) {
    cv::Mat m(rows, cols, CV_8UC4);
    cv::RNG rng(5);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

TEST(LanczosScaler, SameSizeReproducesThePicture) {
    const cv::Mat src = noise(57, 83);
    cv::Mat dst(57, 83, CV_8UC4);
    LanczosScaler().resize(src, dst);
    EXPECT_EQ(cv::norm(src, dst, cv::NORM_INF), 0.0);
}

TEST(LanczosScaler, FlatPicturesStayFlatAtAnyScale) {
    const cv::Mat src(410, 397, CV_8UC4, cv::Scalar(0, 17, 254, 255));
    LanczosScaler scaler;  // one scaler through changing sizes: its tables follow
    for (const cv::Size size : {cv::Size(320, 320), cv::Size(320, 700), cv::Size(31, 20), cv::Size(320, 320)}) {
        cv::Mat dst(size, CV_8UC4);
        scaler.resize(src, dst);
        EXPECT_EQ(cv::norm(dst, cv::Mat(size, CV_8UC4, cv::Scalar(0, 17, 254, 255)), cv::NORM_INF), 0.0)
            << size;
    }
}

TEST(LanczosScaler, ShrinkingFiltersOutDetailFinerThanThePixels) {
    // A one-pixel checkerboard is finer than a 1.5× smaller grid can hold: a filter that only
    // interpolates turns it into a strong false pattern; a low-pass gives even grey.
    cv::Mat board(480, 480, CV_8UC4);
    for (int y = 0; y < board.rows; ++y) {
        for (int x = 0; x < board.cols; ++x) {
            const std::uint8_t v = (x + y) % 2 == 0 ? 0 : 255;
            board.at<cv::Vec4b>(y, x) = {v, v, v, 255};
        }
    }
    cv::Mat dst(320, 320, CV_8UC4);
    LanczosScaler().resize(board, dst);
    double lo = 0;
    double hi = 0;
    cv::Mat grey;
    cv::extractChannel(dst(cv::Rect(8, 8, 304, 304)), grey, 1);
    cv::minMaxLoc(grey, &lo, &hi);
    EXPECT_GE(lo, 102) << "aliasing: dark false pattern";
    EXPECT_LE(hi, 153) << "aliasing: bright false pattern";
}

TEST(LanczosScaler, EnlargingFollowsASmoothRamp) {
    cv::Mat ramp(1, 64, CV_8UC4);
    for (int x = 0; x < 64; ++x) {
        const auto v = static_cast<std::uint8_t>(4 * x);
        ramp.at<cv::Vec4b>(0, x) = {v, v, v, 255};
    }
    cv::Mat dst(1, 320, CV_8UC4);
    LanczosScaler().resize(ramp, dst);
    for (int x = 16; x < 304; ++x) {
        // Output pixel x is centred at source position (x + 0.5)·0.2 − 0.5, where the ramp reads 4× that.
        const double expected = 4.0 * ((x + 0.5) * 0.2 - 0.5);
        EXPECT_NEAR(dst.at<cv::Vec4b>(0, x)[0], expected, 1.0) << x;
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
