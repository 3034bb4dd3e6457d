#include "tarvelin/synth/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "CameraGeometry.h"
#include "CameraLight.h"
#include "GameScreen.h"
#include "MonitorWorld.h"
#include "SensorResponse.h"

namespace tarvelin::synth {

using camera::MonitorWorld;

namespace {

// Frame pixels between the minimap's bounding box and the part of the frame redrawn every frame, beyond the
// blur's reach: the bilinear warp reaches one screen pixel (under 1.2 frame px at the smallest minimap and
// the strongest perspective) from the minimap's edge.
constexpr int REDRAW_MARGIN = 3;

// The blur's reach, frame px: the Gaussian kernel spans ±4 sigma.
int blurReach(double sigma) {
    return sigma > 0.0 ? static_cast<int>(std::ceil(4.0 * sigma)) : 0;
}

cv::Rect grown(const cv::Rect& r, int by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// The whole pixels that hold the points.
template <class Points>
cv::Rect enclosing(const Points& points) {
    double left = points[0].x;
    double top = points[0].y;
    double right = left;
    double bottom = top;
    for (const cv::Point2d& q : points) {
        left = std::min(left, q.x);
        top = std::min(top, q.y);
        right = std::max(right, q.x);
        bottom = std::max(bottom, q.y);
    }
    const int x0 = static_cast<int>(std::floor(left));
    const int y0 = static_cast<int>(std::floor(top));
    return {x0, y0, static_cast<int>(std::ceil(right)) - x0, static_cast<int>(std::ceil(bottom)) - y0};
}

}  // namespace

// Everything a frame needs that never changes, and the frame's own steps.
struct VirtualCamera::Parts {
    Parts(const CameraLook& look, std::uint32_t seed)
        : sensor(look, seed),
          sigma(look.blurSigma),
          kernel(2 * blurReach(sigma) + 1, 2 * blurReach(sigma) + 1) {}

    // The whole frame through the lens once, with whatever the screen shows in the minimap's square.
    void drawStill(const MonitorWorld& world, const camera::CameraLight& lens, const cv::Matx33d& toWorld);
    // The frame pixels the minimap reaches, the world they see, and their warp and light.
    void prepareRedraw(const MonitorWorld& world, const camera::CameraLight& lens, const cv::Matx33d& toWorld,
                       const std::array<cv::Point2d, 4>& corners, const cv::Rect& minimap);
    // The still frame with this minimap in it.
    void redraw(const veldrin::core::RgbImage& minimap);

    camera::SensorResponse sensor;
    double sigma;
    cv::Size kernel;
    cv::Mat still;          // CV_8UC3 frame without this frame's minimap: final outside `inner`
    cv::Rect inner;         // frame pixels the minimap reaches through warp and blur
    cv::Rect outer;         // inner and the blur's reach around it: warped every frame
    cv::Mat patch;          // CV_32FC3 light of the world seen through `outer`, the minimap's square included
    cv::Rect minimapPatch;  // the minimap's square in the patch
    cv::Mat map;            // outer pixel -> patch position (OpenCV's fixed point, CV_16SC2)
    cv::Mat mapWeights;     // its interpolation weights (CV_16UC1)
    cv::Mat gain;           // CV_32FC3 CameraLight gain and offset over `inner`
    cv::Mat offset;         //
    cv::Mat warped;         // per frame, reused: outer, sharp and blurred
    cv::Mat blurred;        //
    cv::Mat frame;          // CV_8UC3
    cv::Mat decoded;        // CV_8UC3, the JPEG decoded
    std::vector<int> jpegParameters;
};

void VirtualCamera::Parts::drawStill(const MonitorWorld& world, const camera::CameraLight& lens,
                                     const cv::Matx33d& toWorld) {
    const cv::Size frameSize(WIDTH, HEIGHT);
    cv::Mat sharp(frameSize, CV_32FC3);
    for (int y = 0; y < HEIGHT; ++y) {
        auto* row = sharp.ptr<cv::Vec3f>(y);
        for (int x = 0; x < WIDTH; ++x) {
            const cv::Point2d at = camera::project(toWorld, {x + 0.5, y + 0.5});
            row[x] = world.at(at.x, at.y);
        }
    }
    cv::Mat light = sharp;
    if (sigma > 0.0) {
        cv::GaussianBlur(sharp, light, kernel, sigma, sigma, cv::BORDER_REPLICATE);
    }
    still.create(frameSize, CV_8UC3);
    for (int y = 0; y < HEIGHT; ++y) {
        const auto* in = light.ptr<cv::Vec3f>(y);
        auto* out = still.ptr<cv::Vec3b>(y);
        for (int x = 0; x < WIDTH; ++x) {
            const cv::Point2d at = camera::project(toWorld, {x + 0.5, y + 0.5});
            const cv::Vec3f sensed =
                in[x].mul(lens.gain(x, y, at, MonitorWorld::onScreen(at.x, at.y))) + lens.offset(x, y);
            for (int c = 0; c < 3; ++c) {
                out[x][c] = sensor.level(sensed[c]);
            }
        }
    }
}

void VirtualCamera::Parts::prepareRedraw(const MonitorWorld& world, const camera::CameraLight& lens,
                                         const cv::Matx33d& toWorld,
                                         const std::array<cv::Point2d, 4>& corners, const cv::Rect& minimap) {
    const int reach = blurReach(sigma);
    const cv::Rect frameRect(0, 0, WIDTH, HEIGHT);
    inner = grown(enclosing(corners), reach + REDRAW_MARGIN) & frameRect;
    outer = grown(inner, reach) & frameRect;
    gain.create(inner.size(), CV_32FC3);
    offset.create(inner.size(), CV_32FC3);
    for (int y = inner.y; y < inner.br().y; ++y) {
        for (int x = inner.x; x < inner.br().x; ++x) {
            const cv::Point2d at = camera::project(toWorld, {x + 0.5, y + 0.5});
            gain.at<cv::Vec3f>(y - inner.y, x - inner.x) =
                lens.gain(x, y, at, MonitorWorld::onScreen(at.x, at.y));
            offset.at<cv::Vec3f>(y - inner.y, x - inner.x) = lens.offset(x, y);
        }
    }

    // A box's view of the monitor is the quadrilateral of its corners' views.
    std::array<cv::Point2d, 4> seen{};
    const std::array<cv::Point, 4> outerCorners{outer.tl(), cv::Point(outer.br().x, outer.y), outer.br(),
                                                cv::Point(outer.x, outer.br().y)};
    for (std::size_t i = 0; i < 4; ++i) {
        seen[i] = camera::project(toWorld, cv::Point2d(outerCorners[i])) +
                  cv::Point2d(MonitorWorld::PAD, MonitorWorld::PAD);
    }
    const cv::Rect patchRect = grown(enclosing(seen), 2) & cv::Rect({0, 0}, world.picture().size());
    patch = world.picture()(patchRect).clone();
    minimapPatch = minimap + cv::Point(MonitorWorld::PAD - patchRect.x, MonitorWorld::PAD - patchRect.y);

    cv::Mat mapX(outer.size(), CV_32FC1);
    cv::Mat mapY(outer.size(), CV_32FC1);
    for (int y = 0; y < outer.height; ++y) {
        for (int x = 0; x < outer.width; ++x) {
            const cv::Point2d at = camera::project(toWorld, {outer.x + x + 0.5, outer.y + y + 0.5});
            // OpenCV samples pixel i at position i, where the world has its centre at i + 0.5.
            mapX.at<float>(y, x) = static_cast<float>(at.x + MonitorWorld::PAD - patchRect.x - 0.5);
            mapY.at<float>(y, x) = static_cast<float>(at.y + MonitorWorld::PAD - patchRect.y - 0.5);
        }
    }
    cv::convertMaps(mapX, mapY, map, mapWeights, CV_16SC2);
}

void VirtualCamera::Parts::redraw(const veldrin::core::RgbImage& minimap) {
    using veldrin::core::RgbImage;
    for (std::int32_t y = 0; y < minimap.height(); ++y) {
        auto* row = patch.ptr<cv::Vec3f>(minimapPatch.y + y) + minimapPatch.x;
        for (std::int32_t x = 0; x < minimap.width(); ++x) {
            const std::int32_t argb = minimap.get(x, y);
            row[x] = {MonitorWorld::screenLight(RgbImage::blue(argb)),
                      MonitorWorld::screenLight(RgbImage::green(argb)),
                      MonitorWorld::screenLight(RgbImage::red(argb))};
        }
    }
    cv::remap(patch, warped, map, mapWeights, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    const cv::Mat* light = &warped;
    if (sigma > 0.0) {
        cv::GaussianBlur(warped, blurred, kernel, sigma, sigma, cv::BORDER_REPLICATE);
        light = &blurred;
    }
    still.copyTo(frame);
    const cv::Point from = inner.tl() - outer.tl();
    for (int y = 0; y < inner.height; ++y) {
        const auto* in = light->ptr<cv::Vec3f>(from.y + y) + from.x;
        const auto* g = gain.ptr<cv::Vec3f>(y);
        const auto* o = offset.ptr<cv::Vec3f>(y);
        auto* out = frame.ptr<cv::Vec3b>(inner.y + y) + inner.x;
        for (int x = 0; x < inner.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                out[x][c] = sensor.level(in[x][c] * g[x][c] + o[x][c]);
            }
        }
    }
}

VirtualCamera::VirtualCamera(std::uint32_t seed, std::int32_t minimapSize)
    : VirtualCamera(CameraSetup::fromSeed(seed), minimapSize) {}

VirtualCamera::~VirtualCamera() = default;

pipeline::FrameQuad VirtualCamera::quadOf(const CameraSetup& setup, std::int32_t minimapSize) {
    const cv::Rect minimap = camera::minimapOnScreen(setup.pose, minimapSize);
    const cv::Matx33d toFrame = camera::monitorToFrame(setup.pose, minimap, {WIDTH, HEIGHT});
    const std::array<cv::Point2d, 4> corners = camera::minimapCorners(toFrame, minimap);
    const auto normalised = [](const cv::Point2d& p) {
        return veldrin::core::Point{p.x / WIDTH, p.y / HEIGHT};
    };
    return {normalised(corners[0]), normalised(corners[1]), normalised(corners[2]), normalised(corners[3])};
}

VirtualCamera::VirtualCamera(const CameraSetup& setup, std::int32_t minimapSize)
    : setup_(setup), minimapSize_(minimapSize) {
    if (minimapSize < 16 || minimapSize > 1000) {
        throw std::invalid_argument("Tamaño de minimapa no soportado por la cámara: " +
                                    std::to_string(minimapSize));
    }
    const cv::Rect minimap = camera::minimapOnScreen(setup.pose, minimapSize);
    const cv::Matx33d toFrame = camera::monitorToFrame(setup.pose, minimap, {WIDTH, HEIGHT});
    const std::array<cv::Point2d, 4> corners = camera::minimapCorners(toFrame, minimap);
    for (std::size_t i = 0; i < 4; ++i) {
        quadPixels_[i] = {corners[i].x, corners[i].y};
    }
    const auto normalised = [](const cv::Point2d& p) {
        return veldrin::core::Point{p.x / WIDTH, p.y / HEIGHT};
    };
    quad_ = {normalised(corners[0]), normalised(corners[1]), normalised(corners[2]), normalised(corners[3])};

    const MonitorWorld world(
        camera::drawGameScreen(minimap, setup.pose.corner, setup.screenSeed, setup.frameLine));
    const camera::CameraLight lens(setup.look, {WIDTH, HEIGHT});
    parts_ = std::make_unique<Parts>(setup.look, setup.screenSeed);
    parts_->drawStill(world, lens, toFrame.inv());
    parts_->prepareRedraw(world, lens, toFrame.inv(), corners, minimap);
    if (setup.look.jpegQuality.has_value()) {
        parts_->jpegParameters = {cv::IMWRITE_JPEG_QUALITY, *setup.look.jpegQuality};
    }
}

FilmedFrame VirtualCamera::film(const veldrin::core::RgbImage& minimap, std::uint32_t frameIndex) {
    FilmedFrame frame;
    film(minimap, frameIndex, frame);
    return frame;
}

void VirtualCamera::film(const veldrin::core::RgbImage& minimap, std::uint32_t frameIndex,
                         FilmedFrame& filmed) {
    if (minimap.width() != minimapSize_ || minimap.height() != minimapSize_) {
        throw std::invalid_argument("La cámara filma minimapas de " + std::to_string(minimapSize_) + "x" +
                                    std::to_string(minimapSize_) + ", no de " +
                                    std::to_string(minimap.width()) + "x" + std::to_string(minimap.height()));
    }
    Parts& p = *parts_;
    p.redraw(minimap);
    p.sensor.addNoise(p.frame, frameIndex);

    if (p.jpegParameters.empty()) {
        filmed.jpeg.clear();
        cv::cvtColor(p.frame, filmed.bgra, cv::COLOR_BGR2BGRA);
        return;
    }
    cv::imencode(".jpg", p.frame, filmed.jpeg, p.jpegParameters);
    cv::imdecode(filmed.jpeg, cv::IMREAD_COLOR, &p.decoded);
    cv::cvtColor(p.decoded, filmed.bgra, cv::COLOR_BGR2BGRA);
}

}  // namespace tarvelin::synth
