#pragma once

#include <opencv2/core.hpp>

namespace tarvelin::pipeline {

// A small picture in 8-bit YUV (BT.601, limited range) with 4:2:0 or 4:2:2 chroma, written plane by plane and
// then converted to BGRA with OpenCV's conversions (I420 and YUY2), which read each chroma sample as the
// colour of the 2×2 or 2×1 block it covers, as the platform's own conversion does.
//
// The buffers are kept: resetting to the same size and chroma allocates nothing.
class YuvPicture {
public:
    // width and height must be even (OpenCV's conversions want whole chroma blocks); fails with
    // std::invalid_argument otherwise.
    void reset(cv::Size size, bool chromaHalfHeight);

    // The planes to fill, CV_8UC1: Y is width×height, U and V (width / 2)×height or (width / 2)×(height / 2).
    // Views into the picture's own buffer: write into them in place (same size and type), never reassign.
    cv::Mat& y() { return y_; }
    cv::Mat& u() { return u_; }
    cv::Mat& v() { return v_; }

    // The picture as width×height BGRA with opaque alpha, into out (reallocated only when its size or type
    // differs).
    void toBgra(cv::Mat& out);

private:
    cv::Size size_;
    bool halfHeight_ = true;
    cv::Mat
        buffer_;  // 4:2:0: the I420 layout (Y rows, then U, then V); 4:2:2: Y, U and V planes back to back
    cv::Mat packed_;  // 4:2:2 interleaved as YUYV for the conversion
    cv::Mat y_;
    cv::Mat u_;
    cv::Mat v_;
};

}  // namespace tarvelin::pipeline
