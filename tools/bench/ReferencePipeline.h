#pragma once

#include <map>
#include <vector>

#include <opencv2/core.hpp>

#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::bench {

namespace core = veldrin::core;

// One circle the reference pipeline found, with the best template-match score of the portrait over it.
struct ReferenceIcon {
    float x = 0.0F;
    float y = 0.0F;
    float radius = 0.0F;
    double score = -1.0;
};

// The kind of minimap tracker others write with OpenCV, for a like-for-like timing next to the core's
// analysis: BGR -> HSV, a red mask from two inRange bands (hue 0-10 and 170-179, saturation ≥ 90 and
// value ≥ 80 of 255, the same floors as the core's ring test), a 5×5 Gaussian blur, HoughCircles
// (HOUGH_GRADIENT, dp 1.2, minDist 20, radii 11-16 px) and, per circle, matchTemplate (TM_CCOEFF_NORMED) of
// the portrait scaled to the face's diameter over the window that lets it move ±2 px around the centre.
//
// Written the plain way, with the usual care: working images are members reused frame to frame, and the
// portrait is scaled once per face diameter and kept.
class ReferencePipeline {
public:
    // Hough accumulator threshold and Canny high threshold: common choices for small, thin circles.
    static constexpr double CANNY_HIGH = 100.0;
    static constexpr double ACCUMULATOR = 15.0;
    // Face radius as a fraction of the ring radius (the face inside the ring).
    static constexpr double FACE_FRACTION = 0.78;
    // How far the template may slide around the circle centre, in pixels.
    static constexpr int SLACK = 2;

    // portrait: the champion's icon (premultiplied ARGB, as the engine receives it).
    explicit ReferencePipeline(const core::RgbImage& portrait);

    // minimapBgr: 8-bit BGR, any size (320×320 in the benchmark).
    const std::vector<ReferenceIcon>& analyze(const cv::Mat& minimapBgr);

    // An ARGB image as an 8-bit BGR Mat (a copy).
    static cv::Mat toBgr(const core::RgbImage& image);

private:
    const cv::Mat& portraitAt(int diameter);

    cv::Mat portrait_;
    std::map<int, cv::Mat> scaled_;
    cv::Mat hsv_;
    cv::Mat low_;
    cv::Mat high_;
    cv::Mat mask_;
    cv::Mat blurred_;
    cv::Mat match_;
    std::vector<cv::Vec3f> circles_;
    std::vector<ReferenceIcon> icons_;
};

}  // namespace tarvelin::bench
