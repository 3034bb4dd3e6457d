#include "tarvelin/pipeline/rectification/Rectifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include <opencv2/imgproc.hpp>

#include "rectification/Homography.h"
#include "rectification/LanczosScaler.h"
#include "rectification/PerspectiveMap.h"

namespace tarvelin::pipeline {

namespace {

double distance(const cv::Point2d& a, const cv::Point2d& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The intermediate rectangle's sides before rounding: the longer of top and bottom, of left and right.
cv::Size2d rectangleSides(const Rectifier::Corners& quad) {
    return {std::max(distance(quad[0], quad[1]), distance(quad[3], quad[2])),
            std::max(distance(quad[0], quad[3]), distance(quad[1], quad[2]))};
}

void checkTypes(const cv::Mat& frame, int channel, cv::Size outSize) {
    const int type = frame.type();
    if ((type != CV_8UC1 && type != CV_8UC2 && type != CV_8UC4) || frame.empty()) {
        throw std::invalid_argument("Cuadro que no es de 8 bits con 1, 2 o 4 canales");
    }
    if (channel < 0 || channel >= frame.channels()) {
        throw std::invalid_argument("Canal inexistente: " + std::to_string(channel));
    }
    if (outSize.width < 1 || outSize.height < 1) {
        throw std::invalid_argument("Dimensiones inválidas: " + std::to_string(outSize.width) + "x" +
                                    std::to_string(outSize.height));
    }
}

}  // namespace

Rectifier::Rectifier()
    : scaler_(std::make_unique<LanczosScaler>()), map_(std::make_unique<PerspectiveMap>()) {}
Rectifier::~Rectifier() = default;
Rectifier::Rectifier(Rectifier&&) noexcept = default;
Rectifier& Rectifier::operator=(Rectifier&&) noexcept = default;

// The intermediate rectangle and the homography onto it.
struct Rectifier::Plan {
    cv::Size intermediate;
    cv::Size out;
    bool shrinkALot = false;
    cv::Matx33d transform;  // intermediate pixel -> plane pixel, OpenCV's integer-centre convention
    bool direct() const { return intermediate == out; }
};

bool Rectifier::rectify(const cv::Mat& frame, const FrameQuad& uprightQuad, std::int32_t size, cv::Mat& out) {
    checkTypes(frame, 0, cv::Size(size, size));
    const std::optional<Corners> corners = frameCorners(uprightQuad, frame.size());
    if (!corners) {
        return false;
    }
    const std::optional<Plan> p = plan(*corners, frame.size(), cv::Size(size, size));
    if (!p) {
        return false;
    }
    cv::Mat& target = p->direct() ? out : intermediate_;
    target.create(p->intermediate, frame.type());
    map_->warp(frame, p->transform, target);
    resample(*p, out);
    return true;
}

bool Rectifier::rectifyComponent(const cv::Mat& plane, int channel, const Corners& corners, cv::Size outSize,
                                 std::uint8_t border, cv::Mat& out) {
    checkTypes(plane, channel, outSize);
    const std::optional<Plan> p = plan(corners, plane.size(), outSize);
    if (!p) {
        return false;
    }
    cv::Mat& target = p->direct() ? out : intermediate_;
    target.create(p->intermediate, CV_8UC1);
    map_->warpComponent(plane, channel, p->transform, target, border);
    resample(*p, out);
    return true;
}

std::optional<Rectifier::Corners> Rectifier::frameCorners(const FrameQuad& uprightQuad, cv::Size frameSize) {
    const double w = frameSize.width;
    const double h = frameSize.height;
    const std::array<Point, 4> points = uprightQuad.corners();
    Corners corners;
    for (std::size_t i = 0; i < points.size(); ++i) {
        corners[i] = {points[i].x * w, points[i].y * h};
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) {
            return std::nullopt;
        }
    }
    const cv::Size2d sides = rectangleSides(corners);
    if (!(sides.width >= MIN_SIDE && sides.height >= MIN_SIDE) || !std::isfinite(sides.width) ||
        !std::isfinite(sides.height)) {
        return std::nullopt;
    }
    return corners;
}

std::optional<Rectifier::Plan> Rectifier::plan(const Corners& quad, cv::Size planeSize,
                                               cv::Size outSize) const {
    const cv::Size2d sides = rectangleSides(quad);
    const double width = sides.width;
    const double height = sides.height;
    if (!std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    // Shrinking a lot: the warp samples the quad on a grid twice as fine as the output and area averaging
    // halves it exactly, so each output pixel is the mean of 2×2 samples (as the core's own warp
    // supersamples). Otherwise the rectangle keeps the quad's own size for the Lanczos step; a quad reaching
    // far outside the frame shows only black there, so sides longer than the frame's diagonal are capped to
    // keep the buffer bounded.
    Plan p;
    p.out = outSize;
    p.shrinkALot = width >= AREA_SHRINK * outSize.width && height >= AREA_SHRINK * outSize.height;
    const double cap =
        std::ceil(std::hypot(static_cast<double>(planeSize.width), static_cast<double>(planeSize.height)));
    const int iw = p.shrinkALot ? 2 * outSize.width : static_cast<int>(std::lround(std::min(width, cap)));
    const int ih = p.shrinkALot ? 2 * outSize.height : static_cast<int>(std::lround(std::min(height, cap)));
    if (iw < 1 || ih < 1) {
        return std::nullopt;
    }
    p.intermediate = cv::Size(iw, ih);

    const std::optional<cv::Matx33d> transform = rectangleToQuad(quad, p.intermediate);
    if (!transform) {
        return std::nullopt;
    }
    p.transform = *transform;
    return p;
}

void Rectifier::resample(const Plan& p, cv::Mat& out) {
    intermediateSize_ = p.intermediate;
    if (p.direct()) {
        return;
    }
    out.create(p.out, intermediate_.type());
    if (p.shrinkALot) {
        cv::resize(intermediate_, out, out.size(), 0.0, 0.0, cv::INTER_AREA);
    } else {
        scaler_->resize(intermediate_, out);
    }
}

}  // namespace tarvelin::pipeline
