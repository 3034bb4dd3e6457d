/*
 * Runs the OpenCV reference tracker. analyze builds a red mask, blurs it and finds circles with
 * the Hough transform, then template-matches the portrait, scaled to each circle's face diameter,
 * around the circle. The working Mats and the icon vector are members reused across calls, so the
 * returned reference stays valid only until the next analyze.
 */
#include "ReferencePipeline.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace tarvelin::bench {

cv::Mat ReferencePipeline::toBgr(const core::RgbImage& image) {
    // 0xAARRGGBB in little-endian memory is the byte order B, G, R, A.
    const cv::Mat bgra(image.height(), image.width(), CV_8UC4, const_cast<std::int32_t*>(image.data()));
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

ReferencePipeline::ReferencePipeline(const core::RgbImage& portrait) : portrait_(toBgr(portrait)) {}

const cv::Mat& ReferencePipeline::portraitAt(int diameter) {
    // Scales the portrait once per diameter and caches it; INTER_AREA averages pixels when
    // shrinking.
    auto it = scaled_.find(diameter);
    if (it == scaled_.end()) {
        cv::Mat scaled;
        cv::resize(portrait_, scaled, cv::Size(diameter, diameter), 0, 0, cv::INTER_AREA);
        it = scaled_.emplace(diameter, std::move(scaled)).first;
    }
    return it->second;
}

const std::vector<ReferenceIcon>& ReferencePipeline::analyze(const cv::Mat& minimapBgr) {
    cv::cvtColor(minimapBgr, hsv_, cv::COLOR_BGR2HSV);
    // Two bands because red hue wraps around 0 on OpenCV's 0–179 hue scale.
    cv::inRange(hsv_, cv::Scalar(0, 90, 80), cv::Scalar(10, 255, 255), low_);
    cv::inRange(hsv_, cv::Scalar(170, 90, 80), cv::Scalar(179, 255, 255), high_);
    cv::bitwise_or(low_, high_, mask_);
    cv::GaussianBlur(mask_, blurred_, cv::Size(5, 5), 0);
    cv::HoughCircles(blurred_, circles_, cv::HOUGH_GRADIENT, 1.2, 20, CANNY_HIGH, ACCUMULATOR, 11, 16);

    icons_.clear();
    const cv::Rect frame(0, 0, minimapBgr.cols, minimapBgr.rows);
    for (const cv::Vec3f& c : circles_) {
        ReferenceIcon icon{c[0], c[1], c[2], -1.0};
        // A ring radius of 14 gives 2·0.78·14 = 21.84, rounded to 22, never below 2.
        const int diameter = std::max(2, static_cast<int>(std::lround(2.0 * FACE_FRACTION * c[2])));
        // With diameter 22 the window is 26 px, centred on the circle and clipped to the frame, so
        // circles near an edge get a smaller window.
        const int side = diameter + 2 * SLACK;
        const cv::Rect window = cv::Rect(static_cast<int>(std::lround(c[0] - side * 0.5)),
                                         static_cast<int>(std::lround(c[1] - side * 0.5)), side, side) &
                                frame;
        // matchTemplate needs a window at least the template's size; a smaller one leaves the
        // score at −1.
        if (window.width >= diameter && window.height >= diameter) {
            cv::matchTemplate(minimapBgr(window), portraitAt(diameter), match_, cv::TM_CCOEFF_NORMED);
            // Takes the highest TM_CCOEFF_NORMED value, which lies in [−1, 1].
            double best = 0.0;
            cv::minMaxLoc(match_, nullptr, &best);
            icon.score = best;
        }
        icons_.push_back(icon);
    }
    return icons_;
}

}  // namespace tarvelin::bench
