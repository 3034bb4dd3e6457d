#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::pipeline {
class LanczosScaler;
class PerspectiveMap;
}  // namespace tarvelin::pipeline

namespace tarvelin::pipeline {

// Cuts a quadrilateral out of a frame and straightens it into an upright size×size square.
//
// Two steps, because a single bilinear warp straight to the small square would sample the camera picture
// sparsely and alias:
//  1. A perspective warp (bilinear) of the quad onto an intermediate rectangle sized from the quad: its
//     width is the longer of the top and bottom sides, its height the longer of the left and right sides,
//     in frame pixels, rounded to whole pixels. When that rectangle is AREA_SHRINK times the output or more
//     on both sides, it is twice the output on each side instead.
//  2. A high-quality resampling of the rectangle to the output: area averaging of the doubled rectangle
//     (each output pixel the mean of 2×2 samples, as the core's own warp supersamples), or else Lanczos-3,
//     widened into a low-pass filter when it shrinks so that fine detail does not alias. When the
//     rectangle is already the output's size the warp writes the output directly.
// Bytes pass through untouched: no colour conversion, every channel alike (alpha included). Parts of the
// quad outside the frame come out opaque black. The 16-pixel skip rule applies to the rectangle sized from
// the quad.
//
// The frame is 8-bit with 1, 2 or 4 channels. rectifyComponent is the same two steps on one component of a
// plane read in place (the luma of a YUV frame, also when it is interleaved with chroma as in YUYV), given
// the quad's corners in that plane's pixels and the output size.
//
// Continuous pixel coordinates: the quad's normalised corner (x, y) is the point (x·width, y·height) of the
// frame, where pixel (i, j) spans i..i+1 × j..j+1, and the quad's tl lands on the output's top-left corner.
// So a quad that covers exactly size×size whole pixels reproduces them bit for bit.
//
// The working buffers are kept between calls, so with a steady quad and frame size nothing is allocated, and
// the warp's sample positions are worked out again only when the quad or the frame size changes.
class Rectifier {
public:
    // A quad's corners tl, tr, br, bl in continuous pixel coordinates of a picture or plane.
    using Corners = std::array<cv::Point2d, 4>;

    Rectifier();
    ~Rectifier();
    Rectifier(Rectifier&&) noexcept;
    Rectifier& operator=(Rectifier&&) noexcept;

    // Intermediate rectangles with a side under 16 px hold too little of the minimap to analyse.
    static constexpr double MIN_SIDE = 16.0;
    // Shrink factor from which 2×2 supersampling with area averaging replaces Lanczos: from there on the
    // widened Lanczos kernel gets long and slow, and 2×2 averaging is as clean.
    static constexpr double AREA_SHRINK = 1.5;

    // frame: 8-bit, 1, 2 or 4 channels, any row stride. quad: corners already labelled upright, in
    // normalised frame coordinates. Writes the size×size result (the frame's type) into out (reallocated
    // only when its size or type differs) and returns true; returns false and leaves out alone when the
    // quad's rectangle is under MIN_SIDE on a side, not finite, or the quad admits no perspective transform.
    // Outside the frame: opaque black (0, 0, 0, 255). Fails with std::invalid_argument for a frame of another
    // type or a size below 1.
    bool rectify(const cv::Mat& frame, const FrameQuad& uprightQuad, std::int32_t size, cv::Mat& out);

    // The quad's corners in a picture of frameSize pixels, (x·width, y·height) each; absent when a corner is
    // not finite or the rectangle sized from them has a side under MIN_SIDE.
    static std::optional<Corners> frameCorners(const FrameQuad& uprightQuad, cv::Size frameSize);

    // Both steps on one component of a plane (channel `channel` of an 8-bit plane of 1 to 4 channels: the Y
    // of a Y plane or of packed YUYV, the U of interleaved UV, …) into a one-channel output of outSize:
    // corners in the plane's continuous pixel coordinates, `border` outside the plane. Each output byte is
    // the one rectify gives that channel of a BGRA picture (or of a one-channel one) with the same corners
    // and outside value. No MIN_SIDE check: the caller decided on the frame's corners. Returns false and
    // leaves out alone when the quad admits no perspective transform or its rectangle is not finite. Fails
    // with std::invalid_argument for a plane of another type, a channel it does not have, or an empty
    // outSize.
    bool rectifyComponent(const cv::Mat& plane, int channel, const Corners& corners, cv::Size outSize,
                          std::uint8_t border, cv::Mat& out);

    // Size of the last intermediate rectangle (0×0 before the first successful call).
    cv::Size intermediateSize() const { return intermediateSize_; }

private:
    struct Plan;
    std::optional<Plan> plan(const Corners& corners, cv::Size planeSize, cv::Size outSize) const;
    void resample(const Plan& plan, cv::Mat& out);

    std::unique_ptr<LanczosScaler> scaler_;
    std::unique_ptr<PerspectiveMap> map_;
    cv::Mat intermediate_;
    cv::Size intermediateSize_;
};

}  // namespace tarvelin::pipeline
