#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "planes/PlaneViews.h"
#include "rectification/PerspectiveMap.h"
#include "tarvelin/pipeline/rectification/Rectifier.h"

namespace tarvelin::pipeline {

// The chroma of the rectified square, one U and one V per output pixel, read from a subsampled frame the way
// the platform's conversion of the whole frame reads it: a chroma sample is the colour of the whole block of
// luma pixels it covers (2×2 for 4:2:0, 2×1 for 4:2:2), so the frame's chroma at luma pixel (i, j) is
// C(i >> 1, j >> 1) (or C(i >> 1, j)).
//
// Each output pixel takes that chroma bilinearly at the luma point under its centre, through the same
// homography as the luma (output square -> luma quad): the four luma pixels around the point show at most
// two chroma columns and two chroma rows. Two luma pixels of one block show one chroma sample, so along x the
// sample is the chroma plane's bilinear value at column ix >> 1 with fraction fx when ix is odd and 0 when it
// is even (the same along y for 4:2:0), luma pixels beyond the frame showing `neutral`. The luma tables turn
// into chroma tables once per quad and frame size, and the warp itself is the component warp's
// (bilinearRow), reading U and V where they lie.
//
// Why not a chroma square at chroma resolution, resampled between sample centres: halving the square's
// chroma blurs a thin ring's colour into its neighbours, and interpolating chroma between sample centres
// (rather than per block) spreads it further. On the 75 filmed minimaps of the real-data set, converted to
// I420, that square found 89.1 % of the enemy icons and the jungler in 63.1 % of 312 trials, against 90.7 %
// and 67.0 % for the whole-frame conversion; chroma read per block at the square's resolution finds 91.0 %
// and 68.3 %, for the same cost (as many chroma samples as a half-size square with 2×2 supersampling).
class BoxChroma {
public:
    // lumaCorners: the quad in the frame's luma pixels (continuous coordinates). Writes size×size U and V
    // (CV_8UC1, reallocated only when their size differs) with `neutral` beyond the frame; false (outputs
    // untouched) when the quad admits no perspective transform.
    bool sample(const PlaneViews& views, const Rectifier::Corners& lumaCorners, cv::Size size,
                std::uint8_t neutral, cv::Mat& u, cv::Mat& v);

private:
    PerspectiveMap luma_;  // luma position of each output pixel's centre
    bool halfHeight_ = true;
    cv::Size lumaSize_;
    cv::Mat positions_;  // the chroma tables derived from it
    cv::Mat fractions_;
};

}  // namespace tarvelin::pipeline
