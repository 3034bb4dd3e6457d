#include <gtest/gtest.h>

#include <cstdint>

#include <opencv2/core.hpp>

#include "rectification/LanczosScaler.h"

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
    for (const cv::Size size :
         {cv::Size(320, 320), cv::Size(320, 700), cv::Size(31, 20), cv::Size(320, 320)}) {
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

TEST(LanczosScaler, ResamplesOneAndTwoChannelPlanesAsTheChannelsOfAPicture) {
    // A YUV frame's planes (Y alone, interleaved UV) go through the same filter as a BGRA picture: each
    // channel must come out with the very bytes it gets inside a four-channel picture. One scaler serves
    // every channel count in turn, as the rectifier's chroma scaler does.
    const cv::Mat picture = noise(57, 83);
    cv::Mat one[4];
    cv::split(picture, one);
    cv::Mat pairs[2] = {cv::Mat(57, 83, CV_8UC2), cv::Mat(57, 83, CV_8UC2)};  // channels 0, 1 and 2, 3
    const int fromTo[] = {0, 0, 1, 1, 2, 2, 3, 3};
    cv::mixChannels(&picture, 1, pairs, 2, fromTo, 4);
    LanczosScaler scaler;
    for (const cv::Size size : {cv::Size(40, 30), cv::Size(83, 57), cv::Size(201, 7), cv::Size(3, 160)}) {
        cv::Mat whole(size, CV_8UC4);
        scaler.resize(picture, whole);
        cv::Mat expected[4];
        cv::split(whole, expected);
        for (int c = 0; c < 4; ++c) {
            cv::Mat dst(size, CV_8UC1);
            scaler.resize(one[c], dst);
            EXPECT_EQ(cv::norm(dst, expected[c], cv::NORM_INF), 0.0) << size << " channel " << c;
        }
        for (int p = 0; p < 2; ++p) {
            cv::Mat dst(size, CV_8UC2);
            scaler.resize(pairs[p], dst);
            cv::Mat got[2];
            cv::split(dst, got);
            EXPECT_EQ(cv::norm(got[0], expected[2 * p], cv::NORM_INF), 0.0) << size << " pair " << p;
            EXPECT_EQ(cv::norm(got[1], expected[2 * p + 1], cv::NORM_INF), 0.0) << size << " pair " << p;
        }
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
