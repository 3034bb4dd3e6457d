#include "framing/MinimapLook.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace tarvelin::pipeline::framing {

double minimapLook(const LumaView& luma, const Corners& quad, LookWork& work) {
    const std::array<cv::Point2f, 4> unit{cv::Point2f(0, 0), cv::Point2f(1, 0), cv::Point2f(1, 1),
                                          cv::Point2f(0, 1)};
    std::array<cv::Point2f, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = cv::Point2f(static_cast<float>(quad[i].x), static_cast<float>(quad[i].y));
    }
    const cv::Matx33d h = cv::getPerspectiveTransform(unit.data(), corners.data());
    constexpr int n = LOOK_GRID;
    work.grid.resize(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double u = (i + 0.5) / n;
            const double v = (j + 0.5) / n;
            const double w = h(2, 0) * u + h(2, 1) * v + h(2, 2);
            const double x = (h(0, 0) * u + h(0, 1) * v + h(0, 2)) / w;
            const double y = (h(1, 0) * u + h(1, 1) * v + h(1, 2)) / w;
            work.grid[static_cast<std::size_t>(j) * n + i] = luma.sample(x, y);
        }
    }
    int busy = 0;
    for (int j = 1; j < n - 1; ++j) {
        for (int i = 1; i < n - 1; ++i) {
            const auto at = [&](int x, int y) { return work.grid[static_cast<std::size_t>(y) * n + x]; };
            const float step = std::max(std::abs(at(i + 1, j) - at(i - 1, j)), std::abs(at(i, j + 1) - at(i, j - 1)));
            busy += step >= LOOK_STEP ? 1 : 0;
        }
    }
    const double share = static_cast<double>(busy) / ((n - 2) * (n - 2));
    return std::min(1.0, share / BUSY_SHARE);
}

}  // namespace tarvelin::pipeline::framing
