#include "tarvelin/pipeline/Rectifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include <opencv2/imgproc.hpp>

#include "LanczosScaler.h"
#include "PerspectiveMap.h"

namespace tarvelin::pipeline {

namespace {

double distance(const cv::Point2d& a, const cv::Point2d& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The homography that maps dst[i] to src[i] (output pixel -> frame pixel), solved as the usual 8×8 linear
// system in double precision. False when the system is singular.
bool solveHomography(const std::array<cv::Point2d, 4>& dst, const std::array<cv::Point2d, 4>& src,
                     cv::Matx33d& transform) {
    double a[8][8];
    double b[8];
    for (int i = 0; i < 4; ++i) {
        const double x = dst[i].x;
        const double y = dst[i].y;
        const double u = src[i].x;
        const double v = src[i].y;
        const double rowU[8] = {x, y, 1.0, 0.0, 0.0, 0.0, -u * x, -u * y};
        const double rowV[8] = {0.0, 0.0, 0.0, x, y, 1.0, -v * x, -v * y};
        std::copy(rowU, rowU + 8, a[2 * i]);
        std::copy(rowV, rowV + 8, a[2 * i + 1]);
        b[2 * i] = u;
        b[2 * i + 1] = v;
    }
    double h[8];
    cv::Mat aMat(8, 8, CV_64F, a);
    cv::Mat bMat(8, 1, CV_64F, b);
    cv::Mat hMat(8, 1, CV_64F, h);
    if (!cv::solve(aMat, bMat, hMat, cv::DECOMP_LU)) {
        return false;
    }
    double* m = transform.val;
    for (int i = 0; i < 8; ++i) {
        if (!std::isfinite(h[i])) {
            return false;
        }
        m[i] = h[i];
    }
    m[8] = 1.0;
    return true;
}

}  // namespace

Rectifier::Rectifier()
    : scaler_(std::make_unique<LanczosScaler>()), map_(std::make_unique<PerspectiveMap>()) {}
Rectifier::~Rectifier() = default;
Rectifier::Rectifier(Rectifier&&) noexcept = default;
Rectifier& Rectifier::operator=(Rectifier&&) noexcept = default;

bool Rectifier::rectify(const cv::Mat& frame, const FrameQuad& uprightQuad, std::int32_t size, cv::Mat& out) {
    if (frame.type() != CV_8UC4 || frame.empty()) {
        throw std::invalid_argument("Cuadro no BGRA de 8 bits");
    }
    if (size < 1) {
        throw std::invalid_argument("Dimensiones inválidas: " + std::to_string(size) + "x" +
                                    std::to_string(size));
    }
    const double w = frame.cols;
    const double h = frame.rows;
    const std::array<Point, 4> corners = uprightQuad.corners();
    std::array<cv::Point2d, 4> quad;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        quad[i] = {corners[i].x * w, corners[i].y * h};
        if (!std::isfinite(quad[i].x) || !std::isfinite(quad[i].y)) {
            return false;
        }
    }
    const double width = std::max(distance(quad[0], quad[1]), distance(quad[3], quad[2]));
    const double height = std::max(distance(quad[0], quad[3]), distance(quad[1], quad[2]));
    if (!(width >= MIN_SIDE && height >= MIN_SIDE) || !std::isfinite(width) || !std::isfinite(height)) {
        return false;
    }
    // Shrinking a lot: the warp samples the quad on a grid twice as fine as the output and area averaging
    // halves it exactly, so each output pixel is the mean of 2×2 samples (as the core's own warp
    // supersamples). Otherwise the rectangle keeps the quad's own size for the Lanczos step; a quad reaching
    // far outside the frame shows only black there, so sides longer than the frame's diagonal are capped to
    // keep the buffer bounded.
    const bool shrinkALot = std::min(width, height) >= AREA_SHRINK * size;
    const double cap = std::ceil(std::hypot(w, h));
    const int iw = shrinkALot ? 2 * size : static_cast<int>(std::lround(std::min(width, cap)));
    const int ih = shrinkALot ? 2 * size : static_cast<int>(std::lround(std::min(height, cap)));

    // OpenCV places pixel centres at integer coordinates, so continuous coordinates shift by half a pixel.
    const std::array<cv::Point2d, 4> src{{{quad[0].x - 0.5, quad[0].y - 0.5},
                                          {quad[1].x - 0.5, quad[1].y - 0.5},
                                          {quad[2].x - 0.5, quad[2].y - 0.5},
                                          {quad[3].x - 0.5, quad[3].y - 0.5}}};
    const std::array<cv::Point2d, 4> dst{
        {{-0.5, -0.5}, {iw - 0.5, -0.5}, {iw - 0.5, ih - 0.5}, {-0.5, ih - 0.5}}};
    cv::Matx33d transform;
    if (!solveHomography(dst, src, transform)) {
        return false;
    }
    intermediateSize_ = cv::Size(iw, ih);
    const bool direct = iw == size && ih == size;
    cv::Mat& target = direct ? out : intermediate_;
    target.create(ih, iw, CV_8UC4);
    map_->warp(frame, transform, target);
    if (direct) {
        return true;
    }
    out.create(size, size, CV_8UC4);
    if (shrinkALot) {
        cv::resize(intermediate_, out, out.size(), 0.0, 0.0, cv::INTER_AREA);
    } else {
        scaler_->resize(intermediate_, out);
    }
    return true;
}

}  // namespace tarvelin::pipeline
