#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "rectification/BoxChroma.h"
#include "tarvelin/pipeline/planes/FramePlanes.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "tarvelin/pipeline/rectification/Rectifier.h"

namespace tarvelin::pipeline {

// Rectifies a frame in any PixelLayout straight from its planes and hands back the size×size BGRA square.
//
// Packed RGB frames go through the Rectifier as they are and only the small square is put in BGRA order. A
// YUV frame is never converted whole:
//  - its luma is rectified exactly as a BGRA picture is (same corners, 16-pixel rule, intermediate
//    rectangle, warp and resampling: each byte is the one a BGRA picture with that luma in a channel gets);
//  - its chroma is sampled for every pixel of the square through the same homography, each chroma sample
//    read as the colour of its block, as the platform's conversion reads it (BoxChroma);
//  - only the size×size 4:4:4 square is converted to BGRA with BT.601, in the arithmetic of OpenCV's
//    conversions (Bt601.h).
// Components are read where they lie (Y of packed YUYV, U and V of interleaved NV12): no plane is split or
// copied. Buffers are kept, so a steady quad and frame size allocate nothing.
class PlanarRectifier {
public:
    // frame: passed checkFramePlanes. Writes size×size BGRA into out and returns true; false (out
    // untouched) when the quad cannot be rectified, as Rectifier::rectify.
    bool rectify(const FramePlanes& frame, const FrameQuad& uprightQuad, std::int32_t size, cv::Mat& out);

private:
    Rectifier luma_;  // the packed picture or the luma plane
    BoxChroma chroma_;
    cv::Mat y_;  // the square's planes, size×size each
    cv::Mat u_;
    cv::Mat v_;
};

}  // namespace tarvelin::pipeline
