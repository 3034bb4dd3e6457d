/*
 * Builds the homography from an output rectangle's pixels to a picture quadrilateral by solving an
 * 8×8 linear system for eight entries, with the ninth fixed at 1.
 */
#include "rectification/Homography.h"

#include <algorithm>
#include <cmath>

namespace tarvelin::pipeline {

std::optional<cv::Matx33d> rectangleToQuad(const std::array<cv::Point2d, 4>& quad, cv::Size size) {
    // OpenCV places pixel centres at integer coordinates, so continuous coordinates shift by half a pixel.
    const double w = size.width;
    const double h = size.height;
    const std::array<cv::Point2d, 4> dst{
        {{-0.5, -0.5}, {w - 0.5, -0.5}, {w - 0.5, h - 0.5}, {-0.5, h - 0.5}}};
    // Each corner gives two rows: u(gx + hy + 1) = ax + by + c, and likewise for v, rearranged to
    // be linear in the eight unknowns.
    double a[8][8];
    double b[8];
    for (int i = 0; i < 4; ++i) {
        const double x = dst[i].x;
        const double y = dst[i].y;
        // Shifts the continuous corner into the integer-centre convention, so a corner at (100,
        // 50) becomes (99.5, 49.5).
        const double u = quad[i].x - 0.5;
        const double v = quad[i].y - 0.5;
        const double rowU[8] = {x, y, 1.0, 0.0, 0.0, 0.0, -u * x, -u * y};
        const double rowV[8] = {0.0, 0.0, 0.0, x, y, 1.0, -v * x, -v * y};
        std::copy(rowU, rowU + 8, a[2 * i]);
        std::copy(rowV, rowV + 8, a[2 * i + 1]);
        b[2 * i] = u;
        b[2 * i + 1] = v;
    }
    double h8[8];
    cv::Mat aMat(8, 8, CV_64F, a);
    cv::Mat bMat(8, 1, CV_64F, b);
    cv::Mat hMat(8, 1, CV_64F, h8);
    // A singular system, or any non-finite entry below, yields no transform.
    if (!cv::solve(aMat, bMat, hMat, cv::DECOMP_LU)) {
        return std::nullopt;
    }
    cv::Matx33d transform;
    for (int i = 0; i < 8; ++i) {
        if (!std::isfinite(h8[i])) {
            return std::nullopt;
        }
        transform.val[i] = h8[i];
    }
    // The eight solved entries fill the matrix row-major; the last is the fixed scale.
    transform.val[8] = 1.0;
    return transform;
}

}  // namespace tarvelin::pipeline
