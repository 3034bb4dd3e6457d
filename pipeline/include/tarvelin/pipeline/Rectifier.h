#pragma once

#include <cstdint>
#include <memory>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/FrameQuad.h"

namespace tarvelin::pipeline {
class LanczosScaler;
class PerspectiveMap;
}  // namespace tarvelin::pipeline

namespace tarvelin::pipeline {

// Cuts a quadrilateral out of a BGRA frame and straightens it into an upright size×size BGRA square.
//
// Two steps, because a single bilinear warp straight to the small square would sample the camera picture
// sparsely and alias:
//  1. A perspective warp (bilinear) of the quad onto an intermediate rectangle sized from the quad: its
//     width is the longer of the top and bottom sides, its height the longer of the left and right sides,
//     in frame pixels, rounded to whole pixels. When that rectangle is AREA_SHRINK times the output or more
//     on both sides, it is 2·size × 2·size instead.
//  2. A high-quality resampling of the rectangle to size×size: area averaging of the 2·size rectangle
//     (each output pixel the mean of 2×2 samples, as the core's own warp supersamples), or else Lanczos-3,
//     widened into a low-pass filter when it shrinks so that fine detail does not alias. When the
//     rectangle is already size×size the warp writes the output directly.
// Bytes pass through untouched: no colour conversion, alpha included. Parts of the quad outside the frame
// come out opaque black. The 16-pixel skip rule applies to the rectangle sized from the quad.
//
// Continuous pixel coordinates: the quad's normalised corner (x, y) is the point (x·width, y·height) of the
// frame, where pixel (i, j) spans i..i+1 × j..j+1, and the quad's tl lands on the output's top-left corner.
// So a quad that covers exactly size×size whole pixels reproduces them bit for bit.
//
// The working buffers are kept between calls, so with a steady quad and frame size nothing is allocated, and
// the warp's sample positions are worked out again only when the quad or the frame size changes.
class Rectifier {
public:
    Rectifier();
    ~Rectifier();
    Rectifier(Rectifier&&) noexcept;
    Rectifier& operator=(Rectifier&&) noexcept;

    // Intermediate rectangles with a side under 16 px hold too little of the minimap to analyse.
    static constexpr double MIN_SIDE = 16.0;
    // Shrink factor from which 2×2 supersampling with area averaging replaces Lanczos: from there on the
    // widened Lanczos kernel gets long and slow, and 2×2 averaging is as clean.
    static constexpr double AREA_SHRINK = 1.5;

    // frame: 8-bit BGRA (CV_8UC4, any row stride). quad: corners already labelled upright, in normalised
    // frame coordinates. Writes the size×size BGRA result into out (reallocated only when its size or type
    // differs) and returns true; returns false and leaves out alone when the quad's rectangle is under
    // MIN_SIDE on a side, not finite, or the quad admits no perspective transform. Fails with
    // std::invalid_argument for a frame that is not 8-bit BGRA or a size below 1.
    bool rectify(const cv::Mat& frame, const FrameQuad& uprightQuad, std::int32_t size, cv::Mat& out);

    // Size of the last intermediate rectangle (0×0 before the first successful call).
    cv::Size intermediateSize() const { return intermediateSize_; }

private:
    std::unique_ptr<LanczosScaler> scaler_;
    std::unique_ptr<PerspectiveMap> map_;
    cv::Mat intermediate_;
    cv::Size intermediateSize_;
};

}  // namespace tarvelin::pipeline
