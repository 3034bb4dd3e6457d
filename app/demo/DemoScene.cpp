#include "demo/DemoScene.h"

#include <algorithm>
#include <cstring>
#include <span>

#include <QVideoFrameFormat>

#include <opencv2/imgproc.hpp>

#include "demo/DemoCatalogue.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/MinimapScene.h"

namespace tarvelin::app {

namespace {

// Screen pixels kept around the minimap's quad in its box: room for its frame, the shake and the blur.
constexpr int BOX_MARGIN = 24;
// The shake: a damped random walk of the minimap on the screen, px per frame, applied in whole pixels and
// never more than SHAKE_LIMIT (rounded: 2 px) from rest.
constexpr double SHAKE_STEP = 0.35;
constexpr double SHAKE_DAMPING = 0.85;
constexpr double SHAKE_LIMIT = 1.5;
constexpr int SHAKE_PIXELS = 2;
// Softness of the camera's focus (Gaussian sigma, screen px).
constexpr double BLUR_SIGMA = 0.8;
// Sensor grain: static on the screen (per BGRA channel), and fresh every frame on the minimap's luma.
constexpr double SCREEN_GRAIN = 3.0;
constexpr double LUMA_GRAIN = 2.5;
constexpr std::size_t GRAIN_TABLE = std::size_t{1} << 20;

std::array<cv::Point2f, 4> quadPixels() {
    const pipeline::FrameQuad q = demoQuad();
    std::array<cv::Point2f, 4> corners{};
    const std::array<veldrin::core::Point, 4> points = q.corners();
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = {static_cast<float>(points[i].x * DemoScene::WIDTH),
                      static_cast<float>(points[i].y * DemoScene::HEIGHT)};
    }
    return corners;
}

// The game around the minimap: large dark blurry shapes, the action bar, and the minimap's grey frame.
cv::Mat makeScreen(const std::array<cv::Point2f, 4>& quad) {
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> dark(10, 46);
    cv::Mat cells(9, 16, CV_8UC4);
    for (int y = 0; y < cells.rows; ++y) {
        for (int x = 0; x < cells.cols; ++x) {
            const int base = dark(random);
            cells.at<cv::Vec4b>(y, x) = {static_cast<uchar>(base * 0.8), static_cast<uchar>(base),
                                         static_cast<uchar>(base * 0.9), 255};
        }
    }
    cv::Mat screen;
    cv::resize(cells, screen, {DemoScene::WIDTH, DemoScene::HEIGHT}, 0, 0, cv::INTER_CUBIC);

    const cv::Rect bar(DemoScene::WIDTH * 28 / 100, DemoScene::HEIGHT * 88 / 100, DemoScene::WIDTH * 44 / 100,
                       DemoScene::HEIGHT * 12 / 100);
    cv::rectangle(screen, bar, {40, 34, 30, 255}, cv::FILLED);
    for (int i = 0; i < 6; ++i) {
        const cv::Rect slot(bar.x + 40 + i * 120, bar.y + 22, 84, 84);
        cv::rectangle(screen, slot,
                      {static_cast<double>(60 + 15 * i), 70, static_cast<double>(90 - 8 * i), 255},
                      cv::FILLED);
    }

    // The frame: the quad grown by 3 % around its centre.
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& p : quad) {
        centre += p * 0.25f;
    }
    std::array<cv::Point, 4> frame{};
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f p = centre + (quad[i] - centre) * 1.03f;
        frame[i] = {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }
    cv::fillConvexPoly(screen, frame.data(), 4, {78, 92, 100, 255}, cv::LINE_AA);

    cv::Mat grain(screen.size(), CV_16SC4);
    cv::randn(grain, 0.0, SCREEN_GRAIN);
    cv::Mat noisy;
    screen.convertTo(noisy, CV_16SC4);
    noisy += grain;
    noisy.convertTo(screen, CV_8UC4);
    cv::GaussianBlur(screen, screen, {0, 0}, BLUR_SIGMA);
    return screen;
}

// Copies a w×h block of bytes between two strided buffers.
void copyRows(const std::uint8_t* from, std::size_t fromStride, std::uint8_t* to, std::size_t toStride, int w,
              int h) {
    for (int y = 0; y < h; ++y) {
        std::memcpy(to + static_cast<std::size_t>(y) * toStride,
                    from + static_cast<std::size_t>(y) * fromStride, static_cast<std::size_t>(w));
    }
}

}  // namespace

DemoScene::DemoScene()
    : map_(veldrin::core::RgbImage::blank(MINIMAP_SIZE, MINIMAP_SIZE)),
      minimap_(veldrin::core::RgbImage::blank(MINIMAP_SIZE, MINIMAP_SIZE)) {
    synth::renderBackground(MINIMAP_SIZE, synth::DemoScript::MAP_SEED, map_);

    const std::array<cv::Point2f, 4> quad = quadPixels();
    screen_ = makeScreen(quad);
    const cv::Rect bounds = cv::boundingRect(std::vector<cv::Point2f>(quad.begin(), quad.end()));
    const int x0 = std::max(0, (bounds.x - BOX_MARGIN) & ~1);
    const int y0 = std::max(0, (bounds.y - BOX_MARGIN) & ~1);
    const int x1 = std::min(WIDTH, (bounds.br().x + BOX_MARGIN + 1) & ~1);
    const int y1 = std::min(HEIGHT, (bounds.br().y + BOX_MARGIN + 1) & ~1);
    roi_ = cv::Rect(x0, y0, x1 - x0, y1 - y0);

    // The warp as a table: for each pixel of the box (less the shake's margin) the minimap position under
    // its centre, through the inverse of the homography from the minimap's corners to the quad's (pixel
    // centres at i + 0.5 on both sides; OpenCV samples pixel i at i).
    const auto s = static_cast<float>(MINIMAP_SIZE);
    const std::array<cv::Point2f, 4> source{{{0, 0}, {s, 0}, {s, s}, {0, s}}};
    std::array<cv::Point2f, 4> target = quad;
    for (cv::Point2f& p : target) {
        p -=
            cv::Point2f(static_cast<float>(roi_.x + SHAKE_PIXELS), static_cast<float>(roi_.y + SHAKE_PIXELS));
    }
    const cv::Matx33d inverse = cv::Matx33d(cv::getPerspectiveTransform(target.data(), source.data()));
    const cv::Size inner(roi_.width - 2 * SHAKE_PIXELS, roi_.height - 2 * SHAKE_PIXELS);
    cv::Mat mapX(inner, CV_32FC1);
    cv::Mat mapY(inner, CV_32FC1);
    for (int y = 0; y < inner.height; ++y) {
        for (int x = 0; x < inner.width; ++x) {
            const cv::Vec3d p = inverse * cv::Vec3d(x + 0.5, y + 0.5, 1.0);
            mapX.at<float>(y, x) = static_cast<float>(p[0] / p[2] - 0.5);
            mapY.at<float>(y, x) = static_cast<float>(p[1] / p[2] - 0.5);
        }
    }
    cv::convertMaps(mapX, mapY, warpMap_, warpWeights_, CV_16SC2);

    cv::Mat yuv;
    cv::cvtColor(screen_, yuv, cv::COLOR_BGRA2YUV_I420);  // BT.601, limited range, as decoders deliver
    const std::size_t lumaBytes = static_cast<std::size_t>(WIDTH) * HEIGHT;
    const std::uint8_t* bytes = yuv.ptr<std::uint8_t>();
    screenPlanes_[0].assign(bytes, bytes + lumaBytes);
    screenPlanes_[1].assign(bytes + lumaBytes, bytes + lumaBytes * 5 / 4);
    screenPlanes_[2].assign(bytes + lumaBytes * 5 / 4, bytes + lumaBytes * 3 / 2);

    std::normal_distribution<double> noise(0.0, LUMA_GRAIN);
    grain_.resize(GRAIN_TABLE);
    for (std::int8_t& g : grain_) {
        g = static_cast<std::int8_t>(std::clamp(std::lround(noise(random_)), -20L, 20L));
    }
}

void DemoScene::composeBox(std::int64_t ms) {
    const std::span<std::int32_t> from = map_.pixels();
    std::copy(from.begin(), from.end(), minimap_.pixels().begin());
    synth::renderMarks(synth::DemoScript::sceneAt(ms, MINIMAP_SIZE), minimap_);

    std::normal_distribution<double> step(0.0, SHAKE_STEP);
    shake_ = shake_ * SHAKE_DAMPING + cv::Point2d(step(random_), step(random_));
    shake_.x = std::clamp(shake_.x, -SHAKE_LIMIT, SHAKE_LIMIT);
    shake_.y = std::clamp(shake_.y, -SHAKE_LIMIT, SHAKE_LIMIT);
    const cv::Rect shaken(SHAKE_PIXELS + static_cast<int>(std::lround(shake_.x)),
                          SHAKE_PIXELS + static_cast<int>(std::lround(shake_.y)), warpMap_.cols,
                          warpMap_.rows);

    screen_(roi_).copyTo(box_);
    // Packed 0xAARRGGBB pixels are the bytes B, G, R, A on a little-endian machine.
    const cv::Mat minimap(MINIMAP_SIZE, MINIMAP_SIZE, CV_8UC4, minimap_.data());
    cv::Mat target = box_(shaken);
    cv::remap(minimap, target, warpMap_, warpWeights_, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    cv::cvtColor(box_, boxYuv_, cv::COLOR_BGRA2YUV_I420);
    // Out of focus a little: luma only, the chroma is already shared by four pixels.
    cv::Mat luma = boxYuv_.rowRange(0, roi_.height);
    // Isolated: the rows below the luma are chroma, not picture.
    cv::GaussianBlur(luma, luma, {5, 5}, BLUR_SIGMA, BLUR_SIGMA, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
}

QVideoFrame DemoScene::frameAt(std::int64_t ms) {
    composeBox(ms);

    QVideoFrameFormat format(QSize(WIDTH, HEIGHT), QVideoFrameFormat::Format_YUV420P);
    format.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    format.setColorRange(QVideoFrameFormat::ColorRange_Video);
    QVideoFrame frame(format);
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    // The box's planes inside boxYuv_ (I420: all of Y, then U, then V, each row-packed).
    const int w = roi_.width;
    const int h = roi_.height;
    const std::uint8_t* box = boxYuv_.ptr<std::uint8_t>();
    const std::array<const std::uint8_t*, 3> boxPlanes{box, box + w * h, box + w * h + (w / 2) * (h / 2)};
    std::uniform_int_distribution<std::size_t> offset(0, GRAIN_TABLE - static_cast<std::size_t>(w) * h);
    const std::size_t grainAt = offset(random_);

    for (int p = 0; p < 3; ++p) {
        const int shift = p == 0 ? 0 : 1;
        const auto stride = static_cast<std::size_t>(frame.bytesPerLine(p));
        std::uint8_t* plane = frame.bits(p);
        const int planeWidth = WIDTH >> shift;
        copyRows(screenPlanes_[p].data(), planeWidth, plane, stride, planeWidth, HEIGHT >> shift);

        const int bw = w >> shift;
        const int bh = h >> shift;
        std::uint8_t* at = plane + static_cast<std::size_t>(roi_.y >> shift) * stride + (roi_.x >> shift);
        copyRows(boxPlanes[p], bw, at, stride, bw, bh);
        if (p == 0) {
            for (int y = 0; y < bh; ++y) {
                std::uint8_t* row = at + static_cast<std::size_t>(y) * stride;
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
