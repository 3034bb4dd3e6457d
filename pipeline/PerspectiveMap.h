#pragma once

#include <array>

#include <opencv2/core.hpp>

namespace tarvelin::pipeline {

// A bilinear perspective warp whose sample positions are worked out once per transform and output size.
//
// cv::warpPerspective computes every output pixel's source position (a division per pixel) on each call,
// which is nearly half of its time. The quad stays put for minutes while frames arrive five times a second,
// so the positions are kept as OpenCV's fixed-point remap tables (whole source pixel + 1/32-pixel fraction)
// and each frame only blends. The tables hold exactly what warpPerspective computes for itself, so the
// picture is the same.
class PerspectiveMap {
public:
    // Warps `frame` into `out` (already of the output size, CV_8UC4) with `transform` mapping output pixels
    // to frame pixels (OpenCV's inverse-map convention, pixel centres at integer coordinates); outside the
    // frame the output is opaque black. Rebuilds the tables only when the transform or the size changed.
    void warp(const cv::Mat& frame, const cv::Matx33d& transform, cv::Mat& out);

private:
    void build(const cv::Matx33d& transform, cv::Size size);

    bool built_ = false;
    cv::Matx33d transform_;
    cv::Size size_;
    cv::Mat positions_;  // CV_16SC2: whole source pixel (x, y)
    cv::Mat fractions_;  // CV_16UC1: row-major index of the 1/32-pixel fraction in OpenCV's blend table
};

}  // namespace tarvelin::pipeline
