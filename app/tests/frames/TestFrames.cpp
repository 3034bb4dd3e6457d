/*
 * Builds test pictures, encodes them into QVideoFrames of many pixel formats, and provides helpers
 * to compare images and drive a FrameProcessor. A Picture holds BGRA bytes plus a normalised quad.
 * videoFrame maps a new frame write-only and fills its planes from the Picture according to the
 * format. YUV formats are converted to BT.601 limited range, with chroma averaged over 2×2 or 2×1
 * blocks. ProcessorLog records every processor signal, and submitAndWait feeds one frame and
 * flushes the events it produced.
 */
#include "TestFrames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <QCoreApplication>

#include "EventLoop.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"

namespace tarvelin::app::test {

namespace {

// blockChroma returns only u and v, leaving y at 0.
struct Yuv {
    double y, u, v;
};

// BT.601, limited range (luma 16..235, chroma 16..240).
Yuv toYuv(const std::uint8_t* bgra) {
    const double b = bgra[0];
    const double g = bgra[1];
    const double r = bgra[2];
    // Worked check: white (255, 255, 255) gives y = 16 + 219 = 235, and u = v = 128 because each
    // chroma row's coefficients sum to zero; black gives 16, 128, 128.
    return {16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0,
            128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0,
            128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0};
}

std::uint8_t byte(double v) {
    // Rounds to the nearest integer and clamps into a byte, so 235.4 becomes 235 and -1 becomes 0.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Chroma of the block of w×h pixels at (x, y), averaged.
Yuv blockChroma(const Picture& p, int x, int y, int w, int h) {
    Yuv sum{0, 0, 0};
    int n = 0;
    // The bounds stop at the picture edge, so a block on an odd last row or column averages fewer
    // pixels. Callers always pass an origin inside the picture, so n is at least 1.
    for (int dy = 0; dy < h && y + dy < p.height; ++dy) {
        for (int dx = 0; dx < w && x + dx < p.width; ++dx) {
            const Yuv c = toYuv(p.at(x + dx, y + dy));
            sum.u += c.u;
            sum.v += c.v;
            ++n;
        }
    }
    return {0, sum.u / n, sum.v / n};
}

// Destination byte i takes source BGRA byte order[i]. For example, RGBA's {2, 1, 0, 3} puts R
// first and ARGB's {3, 2, 1, 0} puts alpha first. Rows advance by bytesPerLine so any padding is
// skipped.
void fillPacked(const Picture& p, QVideoFrame& f, std::array<int, 4> order, bool clearFourth) {
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t* row = f.bits(0) + static_cast<std::size_t>(y) * f.bytesPerLine(0);
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* s = p.at(x, y);
            for (int i = 0; i < 4; ++i) {
                row[x * 4 + i] = s[order[static_cast<std::size_t>(i)]];
            }
            if (clearFourth) {
                row[x * 4 + 3] = 0;  // the X of BGRX and RGBX
            }
        }
    }
}

// Plane 0 holds full-resolution luma, one byte per pixel.
void fillLuma(const Picture& p, QVideoFrame& f) {
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t* row = f.bits(0) + static_cast<std::size_t>(y) * f.bytesPerLine(0);
        for (int x = 0; x < p.width; ++x) {
            row[x] = byte(toYuv(p.at(x, y)).y);
        }
    }
}

// 4:2:0 chroma: planes uPlane and vPlane, or both interleaved into plane 1.
void fillChroma(const Picture& p, QVideoFrame& f, int uPlane, int vPlane, bool interleaved, bool vFirst) {
    // Halved sizes round up, so a height of 5 gives chroma rows 0 to 2.
    for (int y = 0; y * 2 < p.height; ++y) {
        for (int x = 0; x * 2 < p.width; ++x) {
            const Yuv c = blockChroma(p, x * 2, y * 2, 2, 2);
            // Interleaved chroma puts two bytes per sample in plane 1; vFirst stores V before U,
            // as NV21 needs.
            if (interleaved) {
                std::uint8_t* row = f.bits(1) + static_cast<std::size_t>(y) * f.bytesPerLine(1);
                row[x * 2 + (vFirst ? 1 : 0)] = byte(c.u);
                row[x * 2 + (vFirst ? 0 : 1)] = byte(c.v);
            } else {
                (f.bits(uPlane) + static_cast<std::size_t>(y) * f.bytesPerLine(uPlane))[x] = byte(c.u);
                (f.bits(vPlane) + static_cast<std::size_t>(y) * f.bytesPerLine(vPlane))[x] = byte(c.v);
            }
        }
    }
}

// 4:2:2 packed; `order` gives the byte positions of Y0, U, Y1, V in each four-byte pair.
void fillPacked422(const Picture& p, QVideoFrame& f, std::array<int, 4> order) {
    // Each four-byte group covers two pixels that share one U and one V averaged over the pair.
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t* row = f.bits(0) + static_cast<std::size_t>(y) * f.bytesPerLine(0);
        for (int x = 0; x * 2 < p.width; ++x) {
            const Yuv c = blockChroma(p, x * 2, y, 2, 1);
            std::uint8_t* pair = row + x * 4;
            pair[order[0]] = byte(toYuv(p.at(x * 2, y)).y);
            pair[order[1]] = byte(c.u);
            // On an odd width the last group repeats the final pixel's luma rather than reading
            // past the row.
            pair[order[2]] = byte(toYuv(p.at(std::min(x * 2 + 1, p.width - 1), y)).y);
            pair[order[3]] = byte(c.v);
        }
    }
}

}  // namespace

// The first icon uses JUNGLER_SEED, the seed the tests also pass to portraitBgra, so a matching
// portrait can find it.
Picture minimapPicture() {
    using synth::DistractorKind;
    using synth::Team;
    synth::MinimapScene scene;
    scene.seed = 3;
    scene.icons = {{Team::RED, 100, 110, 13, 2, JUNGLER_SEED}, {Team::RED, 150, 25, 13, 2, 101},
                   {Team::RED, 290, 160, 13, 2, 102},          {Team::RED, 220, 120, 13, 2, 103},
                   {Team::BLUE, 60, 230, 13, 2, 201},          {Team::BLUE, 180, 290, 13, 2, 202}};
    scene.distractors = {{DistractorKind::TOWER, 200, 22, 8, synth::RED_RING},
                         {DistractorKind::TOWER, 295, 100, 8, synth::RED_RING}};
    const veldrin::core::RgbImage minimap = synth::renderScene(scene);

    Picture p = solidPicture(640, 480, 30, 26, 24);
    constexpr int X0 = 120;
    constexpr int Y0 = 40;
    constexpr int SIDE = 400;
    // Scales 320 to 400 by integer division: x = 4 reads column 3 and x = 5 reads column 4.
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            // Nearest neighbour at 1.25×: enough for the analysis, and every format sees the same picture.
            const std::int32_t argb = minimap.get(x * 320 / SIDE, y * 320 / SIDE);
            std::uint8_t* d = p.at(X0 + x, Y0 + y);
            // minimap.get returns packed 0xAARRGGBB, so the low byte is blue, then green, then
            // red; alpha stays 255 from solidPicture.
            d[0] = static_cast<std::uint8_t>(argb & 0xFF);
            d[1] = static_cast<std::uint8_t>((argb >> 8) & 0xFF);
            d[2] = static_cast<std::uint8_t>((argb >> 16) & 0xFF);
        }
    }
    // Corners run clockwise from top-left in frame fractions: 120/640 = 0.1875, 40/480 ≈ 0.083,
    // 520/640 = 0.8125 and 440/480 ≈ 0.917.
    p.quad = {{X0 / 640.0, Y0 / 480.0},
              {(X0 + SIDE) / 640.0, Y0 / 480.0},
              {(X0 + SIDE) / 640.0, (Y0 + SIDE) / 480.0},
              {X0 / 640.0, (Y0 + SIDE) / 480.0}};
    return p;
}

Picture solidPicture(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    Picture p;
    p.width = width;
    p.height = height;
    p.bgra.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < p.bgra.size(); i += 4) {
        p.bgra[i] = b;
        p.bgra[i + 1] = g;
        p.bgra[i + 2] = r;
        p.bgra[i + 3] = 255;
    }
    return p;
}

QVideoFrame videoFrame(const Picture& p, QVideoFrameFormat::PixelFormat format) {
    // BT.601 video range matches toYuv, so Qt's own conversion of these frames reads back close to
    // the Picture.
    QVideoFrameFormat surface(QSize(p.width, p.height), format);
    surface.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    surface.setColorRange(QVideoFrameFormat::ColorRange_Video);
    QVideoFrame f(surface);
    // If mapping fails the caller gets an invalid frame, which the tests check with isValid.
    if (!f.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    switch (format) {
        case QVideoFrameFormat::Format_BGRA8888:
        case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
            fillPacked(p, f, {0, 1, 2, 3}, false);
            break;
        case QVideoFrameFormat::Format_BGRX8888:
            fillPacked(p, f, {0, 1, 2, 3}, true);
            break;
        case QVideoFrameFormat::Format_RGBA8888:
            fillPacked(p, f, {2, 1, 0, 3}, false);
            break;
        case QVideoFrameFormat::Format_RGBX8888:
            fillPacked(p, f, {2, 1, 0, 3}, true);
            break;
        case QVideoFrameFormat::Format_ARGB8888:
            fillPacked(p, f, {3, 2, 1, 0}, false);
            break;
        case QVideoFrameFormat::Format_ABGR8888:
            fillPacked(p, f, {3, 0, 1, 2}, false);
            break;
        case QVideoFrameFormat::Format_YUV420P:
            fillLuma(p, f);
            fillChroma(p, f, 1, 2, false, false);
            break;
        case QVideoFrameFormat::Format_YV12:
            fillLuma(p, f);
            fillChroma(p, f, 2, 1, false, false);
            break;
        case QVideoFrameFormat::Format_NV12:
            fillLuma(p, f);
            fillChroma(p, f, 1, 1, true, false);
            break;
        case QVideoFrameFormat::Format_NV21:
            fillLuma(p, f);
            fillChroma(p, f, 1, 1, true, true);
            break;
        case QVideoFrameFormat::Format_YUYV:
            fillPacked422(p, f, {0, 1, 2, 3});
            break;
        case QVideoFrameFormat::Format_UYVY:
            fillPacked422(p, f, {1, 0, 3, 2});
            break;
        // Any format without a filler is unmapped and also returned invalid.
        default:
            f.unmap();
            return {};
    }
    // Unmapping before returning lets readers map the frame again.
    f.unmap();
    return f;
}

// Renders a 120-pixel portrait and copies 120 × 120 × 4 bytes from it.
QByteArray portraitBgra(std::uint32_t seed) {
    const veldrin::core::RgbImage portrait = synth::Portrait(seed).render(120);
    // Packed 0xAARRGGBB words are the bytes B, G, R, A on a little-endian machine.
    return QByteArray(reinterpret_cast<const char*>(portrait.data()), 120 * 120 * 4);
}

double meanDifference(const QImage& image, const Picture& picture) {
    // Converting first lets any image format be read as QRgb words; alpha is ignored.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < picture.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.at(x, y);
            sum += std::abs(qBlue(line[x]) - p[0]) + std::abs(qGreen(line[x]) - p[1]) +
                   std::abs(qRed(line[x]) - p[2]);
        }
    }
    // Mean absolute difference per colour channel on a 0–255 scale, taken over the Picture's size,
    // which the image must at least match.
    return sum / (3.0 * picture.width * picture.height);
}

// The log is the connection context, so signals emitted on the worker thread arrive queued on the
// log's thread.
ProcessorLog::ProcessorLog(FrameProcessor& processor) {
    connect(&processor, &FrameProcessor::resultReady, this,
            [this](const pipeline::FrameResult& r) { results.append(r); });
    connect(&processor, &FrameProcessor::alertsReady, this,
            [this](const QList<pipeline::PipelineAlert>& a) { alerts.append(a); });
    connect(&processor, &FrameProcessor::loupeReady, this, [this](const QImage& i) { loupes.append(i); });
    connect(&processor, &FrameProcessor::previewReady, this, [this](const QImage& i) { previews.append(i); });
}

bool submitAndWait(FrameProcessor& processor, const QVideoFrame& frame) {
    const std::uint64_t before = processor.handledFrames();
    processor.submitFrame(frame);
    // Returns false if the count never grows before waitUntil gives up.
    const bool handled = waitUntil([&] { return processor.handledFrames() > before; });
    // What the worker posted before counting the frame is already queued for this thread.
    QCoreApplication::sendPostedEvents();
    return handled;
}

}  // namespace tarvelin::app::test
