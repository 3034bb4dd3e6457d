#pragma once

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/planes/FramePlanes.h"

namespace tarvelin::synth {

// A BGRA frame as a decoder delivers video: I420 planes (Y, then U and V at half size), BT.601 with limited
// range, converted by OpenCV as the pipeline's planar path expects.
class I420Frame {
public:
    // Fails with std::invalid_argument for a picture that is not CV_8UC4 or has an odd side.
    explicit I420Frame(const cv::Mat& bgra);

    // Views into this object's bytes.
    pipeline::FramePlanes planes() const;

private:
    cv::Mat bytes_;
    int width_;
    int height_;
};

}  // namespace tarvelin::synth
