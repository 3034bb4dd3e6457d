#pragma once

#include <array>
#include <cstdint>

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
    // Warps `frame` into `out` (already of the output size and the frame's type) with `transform` mapping
    // output pixels to frame pixels (OpenCV's inverse-map convention, pixel centres at integer coordinates);
    // outside the frame the output is `border` (opaque black for BGRA). Rebuilds the tables only when the
    // transform or the size changed; the tables do not depend on the channels, so planes of one geometry
    // share them.
    void warp(const cv::Mat& frame, const cv::Matx33d& transform, cv::Mat& out,
              const cv::Scalar& border = cv::Scalar(0, 0, 0, 255));

    // The same warp of one component, channel `channel` of an 8-bit plane of 1 to 4 channels, into `out`
    // (already of the output size, CV_8UC1): byte for byte the channel warp() would give, computed by
    // bilinearRow (ComponentWarp.h) from the same tables without splitting the plane, and with its wide path
    // several times faster than cv::remap on one- and two-channel planes.
    void warpComponent(const cv::Mat& plane, int channel, const cv::Matx33d& transform, cv::Mat& out,
                       std::uint8_t border);

    // Works the tables out for this transform and output size unless they are those already held; true when
    // they were (re)built.
    bool prepare(const cv::Matx33d& transform, cv::Size size);

    // The tables: per output pixel the whole source pixel (x, y) and the 1/32-pixel fraction index
    // 32·fy + fx, as bilinearRow (ComponentWarp.h) reads them.
    const cv::Mat& positions() const { return positions_; }
    const cv::Mat& fractions() const { return fractions_; }

private:
    void build(const cv::Matx33d& transform, cv::Size size);

    bool built_ = false;
    cv::Matx33d transform_;
    cv::Size size_;
    cv::Mat positions_;  // CV_16SC2: whole source pixel (x, y)
    cv::Mat fractions_;  // CV_16UC1: row-major index of the 1/32-pixel fraction in OpenCV's blend table
};

}  // namespace tarvelin::pipeline
