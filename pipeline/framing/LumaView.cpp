/*
 * Reads a frame's brightness in place, without copying it. For a YUV frame it points at the Y
 * plane, steps by that plane's channel count and reads luma at its byte offset. For a packed
 * picture it steps four bytes per pixel and weights the channels in at(), with blue_ giving the
 * byte order. sample() and shrink() both read through this setup.
 */
#include "framing/LumaView.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "planes/PlaneViews.h"

namespace tarvelin::pipeline::framing {

LumaView::LumaView(const FramePlanes& frame) : width_(frame.width), height_(frame.height) {
    const PlaneViews views = planeViews(frame);
    if (views.yuv) {
        mat_ = views.y.mat;
        step_ = views.y.mat.channels();
        offset_ = views.y.channel;
    } else {
        mat_ = views.picture;
        step_ = 4;
        colour_ = true;
        // The header's at() reads blue at p[blue_] and red at p[2 - blue_], so this one index
        // covers both orders.
        blue_ = frame.layout == PixelLayout::RGBA ? 2 : 0;
    }
}

float LumaView::sample(double x, double y) const {
    // Subtracting 0.5 turns pixel-centre coordinates into indices, and the clamp makes points
    // outside the frame read its edge. For example, x = 10.75 gives fx = 10.25, x0 = 10, x1 = 11
    // and ax = 0.25.
    const double fx = std::clamp(x - 0.5, 0.0, static_cast<double>(width_ - 1));
    const double fy = std::clamp(y - 0.5, 0.0, static_cast<double>(height_ - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    // On the last row or column x1 equals x0, so the weight there has no effect and no read goes
    // past the frame.
    const int x1 = std::min(x0 + 1, width_ - 1);
    const int y1 = std::min(y0 + 1, height_ - 1);
    const auto ax = static_cast<float>(fx - x0);
    const auto ay = static_cast<float>(fy - y0);
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * ax;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * ax;
    return top + (bottom - top) * ay;
}

void LumaView::shrink(int factor, cv::Mat& out, cv::Mat& scratch) const {
    const cv::Size small(std::max(1, width_ / factor), std::max(1, height_ / factor));
    // Cropping to whole blocks makes INTER_AREA average complete factor × factor squares. For
    // example, width 1921 with factor 4 gives 480 columns from the first 1920.
    const cv::Rect whole(0, 0, small.width * factor, small.height * factor);
    if (colour_) {
        const int code = blue_ == 0 ? cv::COLOR_BGRA2GRAY : cv::COLOR_RGBA2GRAY;
        cv::cvtColor(mat_(whole), scratch, code);
        cv::resize(scratch, out, small, 0, 0, cv::INTER_AREA);
    } else if (step_ == 1) {
        cv::resize(mat_(whole), out, small, 0, 0, cv::INTER_AREA);
    } else {
        // An interleaved plane must have its luma byte pulled out before resizing.
        cv::extractChannel(mat_(whole), scratch, offset_);
        cv::resize(scratch, out, small, 0, 0, cv::INTER_AREA);
    }
}

}  // namespace tarvelin::pipeline::framing
