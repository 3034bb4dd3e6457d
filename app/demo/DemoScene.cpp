#include "demo/DemoScene.h"

#include <algorithm>
#include <cstring>
#include <span>

#include <QVideoFrameFormat>

#include <opencv2/imgproc.hpp>

#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/MinimapScene.h"

namespace tarvelin::app {

namespace {

// Frame pixels kept around the minimap's quad in its box: beyond the camera's blur and the warp's reach, so
// that everything outside the box is the same in every frame.
constexpr int BOX_MARGIN = 24;
// Sensor grain, levels: static over the whole picture, and fresh every frame on the minimap's luma.
constexpr double SCREEN_GRAIN = 1.5;
constexpr double LUMA_GRAIN = 2.0;
constexpr std::size_t GRAIN_TABLE = std::size_t{1} << 20;
// The frame with a hand over the lens: the little light that leaks round the fingers, in luma levels
// (video range starts at 16), and its slow fall from one side to the other.
constexpr int COVERED_LUMA = 22;
constexpr int COVERED_FALL = 6;
// The bump: how far the minimap's centre jumps in the frame, fractions of its width and height (40 and
// 30 px), and how much the phone turns about its axis, degrees.
constexpr double BUMP_X = 40.0 / DemoScene::WIDTH;
constexpr double BUMP_Y = -30.0 / DemoScene::HEIGHT;
constexpr double BUMP_ROLL = 0.8;

void copyRows(const std::uint8_t* from, std::size_t fromStride, std::uint8_t* to, std::size_t toStride, int w,
              int h) {
    for (int y = 0; y < h; ++y) {
        std::memcpy(to + static_cast<std::size_t>(y) * toStride,
                    from + static_cast<std::size_t>(y) * fromStride, static_cast<std::size_t>(w));
    }
}

// The picture's I420 planes, each row-packed.
std::array<std::vector<std::uint8_t>, 3> splitI420(const cv::Mat& yuv, int width, int height) {
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    const std::uint8_t* bytes = yuv.ptr<std::uint8_t>();
    return {std::vector<std::uint8_t>(bytes, bytes + luma),
            std::vector<std::uint8_t>(bytes + luma, bytes + luma * 5 / 4),
            std::vector<std::uint8_t>(bytes + luma * 5 / 4, bytes + luma * 3 / 2)};
}

QVideoFrame blankFrame() {
    QVideoFrameFormat format(QSize(DemoScene::WIDTH, DemoScene::HEIGHT), QVideoFrameFormat::Format_YUV420P);
    format.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    format.setColorRange(QVideoFrameFormat::ColorRange_Video);
    return QVideoFrame(format);
}

}  // namespace

synth::CameraSetup DemoScene::cameraSetup(bool bumped) {
    synth::CameraSetup setup;
    synth::CameraPose& pose = setup.pose;
    pose.yawDegrees = 9.0;    // a little from the right
    pose.pitchDegrees = 7.0;  // and from below, as a phone on a desk looks up at a monitor
    pose.rollDegrees = 0.6 + (bumped ? BUMP_ROLL : 0.0);
    pose.distance = 6.0;
    pose.minimapPixels = 540.0;  // half the frame's height: easy to frame by hand
    pose.centreX = 0.5 + (bumped ? BUMP_X : 0.0);
    pose.centreY = 0.5 + (bumped ? BUMP_Y : 0.0);
    pose.corner = synth::ScreenCorner::BOTTOM_RIGHT;
    synth::CameraLook& look = setup.look;
    look.harshness = 0.15;
    look.blurSigma = 0.8;
    look.exposure = 1.1;
    look.redGain = 1.03;
    look.blueGain = 0.96;
    look.blackLevel = 0.025;
    look.glare = 0.04;
    look.glareX = 0.3;
    look.glareY = 0.25;
    look.glareRadius = 450.0;
    look.vignette = 0.12;
    // No noise and no compression from the camera: the picture outside the minimap then never changes, and
    // the scene adds its own grain where it redraws.
    setup.screenSeed = 3;
    return setup;
}

DemoScene::DemoScene()
    : map_(veldrin::core::RgbImage::blank(MINIMAP_SIZE, MINIMAP_SIZE)),
      minimap_(veldrin::core::RgbImage::blank(MINIMAP_SIZE, MINIMAP_SIZE)) {
    synth::renderBackground(MINIMAP_SIZE, synth::DemoScript::MAP_SEED, map_);
    std::normal_distribution<double> noise(0.0, LUMA_GRAIN);
    grain_.resize(GRAIN_TABLE);
    for (std::int8_t& g : grain_) {
        g = static_cast<std::int8_t>(std::clamp(std::lround(noise(random_)), -20L, 20L));
    }
    place(false);
}

DemoScene::~DemoScene() = default;

DemoScene::Place DemoScene::makePlace(bool bumped, const veldrin::core::RgbImage& blank) {
    Place at;
    at.camera = std::make_unique<synth::VirtualCamera>(cameraSetup(bumped), MINIMAP_SIZE);

    // The still picture: whatever the minimap shows, everything outside its box is this.
    const synth::FilmedFrame still = at.camera->film(blank, 0);
    cv::Mat grain(still.bgra.size(), CV_16SC4);
    cv::randn(grain, 0.0, SCREEN_GRAIN);
    cv::Mat noisy;
    still.bgra.convertTo(noisy, CV_16SC4);
    noisy += grain;
    cv::Mat grainy;
    noisy.convertTo(grainy, CV_8UC4);
    cv::Mat yuv;
    cv::cvtColor(grainy, yuv, cv::COLOR_BGRA2YUV_I420);  // BT.601, limited range, as decoders deliver
    at.screen = splitI420(yuv, WIDTH, HEIGHT);

    std::vector<cv::Point2f> corners;
    for (const veldrin::core::Point& p : at.camera->quadPixels()) {
        corners.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    }
    const cv::Rect bounds = cv::boundingRect(corners);
    const int x0 = std::max(0, (bounds.x - BOX_MARGIN) & ~1);
    const int y0 = std::max(0, (bounds.y - BOX_MARGIN) & ~1);
    const int x1 = std::min(WIDTH, (bounds.br().x + BOX_MARGIN + 1) & ~1);
    const int y1 = std::min(HEIGHT, (bounds.br().y + BOX_MARGIN + 1) & ~1);
    at.box = cv::Rect(x0, y0, x1 - x0, y1 - y0);
    return at;
}

DemoScene::Place& DemoScene::place(bool bumped) {
    std::unique_ptr<Place>& at = places_[bumped ? 1 : 0];
    if (at == nullptr) {
        at = std::make_unique<Place>(makePlace(bumped, map_));
    }
    return *at;
}

void DemoScene::composeBox(Place& at, std::int64_t ms) {
    const std::span<std::int32_t> from = map_.pixels();
    std::copy(from.begin(), from.end(), minimap_.pixels().begin());
    synth::renderMarks(synth::DemoScript::sceneAt(ms, MINIMAP_SIZE), minimap_);
    at.camera->film(minimap_, ++frameIndex_, filmed_);
    cv::cvtColor(filmed_.bgra(at.box), boxYuv_, cv::COLOR_BGRA2YUV_I420);
}

QVideoFrame DemoScene::covered() {
    QVideoFrame frame = blankFrame();
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    std::uniform_int_distribution<int> speck(-1, 1);
    for (int p = 0; p < 3; ++p) {
        const int shift = p == 0 ? 0 : 1;
        const auto stride = static_cast<std::size_t>(frame.bytesPerLine(p));
        std::uint8_t* plane = frame.bits(p);
        for (int y = 0; y < HEIGHT >> shift; ++y) {
            std::uint8_t* row = plane + static_cast<std::size_t>(y) * stride;
            if (p > 0) {
                std::memset(row, 128, static_cast<std::size_t>(WIDTH >> shift));
                continue;
            }
            for (int x = 0; x < WIDTH; ++x) {
                row[x] = static_cast<std::uint8_t>(COVERED_LUMA - COVERED_FALL * x / WIDTH + speck(random_));
            }
        }
    }
    frame.unmap();
    return frame;
}

QVideoFrame DemoScene::frameAt(std::int64_t ms) {
    if (synth::DemoScript::lensCovered(ms)) {
        QVideoFrame frame = covered();
        frame.setStartTime(ms * 1000);
        return frame;
    }
    Place& at = place(synth::DemoScript::bumped(ms));
    composeBox(at, ms);

    QVideoFrame frame = blankFrame();
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    // The box's planes inside boxYuv_ (I420: all of Y, then U, then V, each row-packed).
    const int w = at.box.width;
    const int h = at.box.height;
    const std::uint8_t* box = boxYuv_.ptr<std::uint8_t>();
    const std::array<const std::uint8_t*, 3> boxPlanes{box, box + w * h, box + w * h + (w / 2) * (h / 2)};
    std::uniform_int_distribution<std::size_t> offset(0, GRAIN_TABLE - static_cast<std::size_t>(w) * h);
    const std::size_t grainAt = offset(random_);

    for (int p = 0; p < 3; ++p) {
        const int shift = p == 0 ? 0 : 1;
        const auto stride = static_cast<std::size_t>(frame.bytesPerLine(p));
        std::uint8_t* plane = frame.bits(p);
        const int planeWidth = WIDTH >> shift;
        copyRows(at.screen[p].data(), planeWidth, plane, stride, planeWidth, HEIGHT >> shift);

        const int bw = w >> shift;
        const int bh = h >> shift;
        std::uint8_t* into =
            plane + static_cast<std::size_t>(at.box.y >> shift) * stride + (at.box.x >> shift);
        copyRows(boxPlanes[p], bw, into, stride, bw, bh);
        if (p == 0) {
            for (int y = 0; y < bh; ++y) {
                std::uint8_t* row = into + static_cast<std::size_t>(y) * stride;
                const std::int8_t* g = grain_.data() + grainAt + static_cast<std::size_t>(y) * bw;
                for (int x = 0; x < bw; ++x) {
                    row[x] = static_cast<std::uint8_t>(std::clamp(row[x] + g[x], 0, 255));
                }
            }
        }
    }
    frame.unmap();
    frame.setStartTime(ms * 1000);
    return frame;
}

}  // namespace tarvelin::app
