#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/planes/FramePlanes.h"

namespace tarvelin::pipeline::framing {

// The brightness of a camera frame as the finder reads it, without converting the frame: the luma plane of
// a YUV frame as it is, or the BT.601 weighted sum of a packed RGB picture's channels computed where it is
// read. Values are the frame's own 0..255 scale (limited range for YUV): the finder compares brightness only
// with brightness nearby, so the two scales need no reconciling.
class LumaView {
public:
    // A frame that passed checkFramePlanes; nothing is copied, the frame's bytes must outlive the view.
    explicit LumaView(const FramePlanes& frame);

    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel (x, y), inside the frame.
    float at(int x, int y) const {
        const std::uint8_t* p = mat_.ptr<std::uint8_t>(y) + static_cast<std::ptrdiff_t>(x) * step_;
        if (colour_) {
            return 0.114F * p[blue_] + 0.587F * p[1] + 0.299F * p[2 - blue_];
        }
        return p[offset_];
    }

    // Bilinear between pixel centres (pixel (i, j) has its centre at i + 0.5, j + 0.5); points beyond the
    // frame read its edge.
    float sample(double x, double y) const;

    // The frame's luma shrunk by `factor` (area average) into `out` (CV_8UC1, reused when its size fits).
    void shrink(int factor, cv::Mat& out, cv::Mat& scratch) const;

private:
    cv::Mat mat_;     // the plane holding luma (or the packed picture)
    int step_ = 1;    // bytes from one pixel to the next in mat_
    int offset_ = 0;  // luma's byte within a pixel
    bool colour_ = false;
    int blue_ = 0;  // colour: 0 when blue is the first byte (BGRA, BGRX), 2 for RGBA
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tarvelin::pipeline::framing
