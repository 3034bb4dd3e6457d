#pragma once

// Camera frames in every PixelLayout, made from a BGRA picture, and the whole-frame conversion back to BGRA
// that a platform without the planar path would do.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "tarvelin/pipeline/planes/FramePlanes.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "tarvelin/synth/MinimapScene.h"

namespace tarvelin::pipeline::testing {

// A frame and the bytes its planes view. Not copyable: the views point into the vectors.
struct LayoutFrame {
    FramePlanes planes;
    std::array<std::vector<std::uint8_t>, 3> bytes;

    LayoutFrame() = default;
    LayoutFrame(const LayoutFrame&) = delete;
    LayoutFrame& operator=(const LayoutFrame&) = delete;
    LayoutFrame(LayoutFrame&&) = default;  // moving a vector keeps its buffer, so the views stay valid
};

// BT.601 limited range ("studio swing") from 8-bit R, G, B, the matrix cameras and decoders use.
inline double lumaOf(double r, double g, double b) {
    return 16.0 + (65.738 * r + 129.057 * g + 25.064 * b) / 256.0;
}
inline double blueDiffOf(double r, double g, double b) {
    return 128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0;
}
inline double redDiffOf(double r, double g, double b) {
    return 128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0;
}
inline std::uint8_t byteOf(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// The BGRA picture (opaque, CV_8UC4) in `layout`; each row padded with `padding` extra bytes (the last row
// too, except with `tight`, where every plane ends with its last pixel). Chroma is the mean of the block it
// covers. Packed layouts keep the bytes (RGBA reordered, BGRX with junk in the fourth byte). Odd sizes give
// ceil(width / 2) chroma columns.
inline LayoutFrame makeLayoutFrame(const cv::Mat& bgra, PixelLayout layout, int padding = 0,
                                   bool tight = false) {
    const int w = bgra.cols;
    const int h = bgra.rows;
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    const bool halfHeight =
        layout == PixelLayout::YUV420P || layout == PixelLayout::NV12 || layout == PixelLayout::NV21;
    const int chromaRows = halfHeight ? ch : h;
    // Full-resolution Y, Cb, Cr as doubles, then block means.
    cv::Mat y(h, w, CV_8UC1);
    std::vector<double> cb(static_cast<std::size_t>(cw) * chromaRows, 0.0);
    std::vector<double> cr(cb.size(), 0.0);
    std::vector<int> count(cb.size(), 0);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const cv::Vec4b p = bgra.at<cv::Vec4b>(j, i);
            const double b = p[0];
            const double g = p[1];
            const double r = p[2];
            y.at<std::uint8_t>(j, i) = byteOf(lumaOf(r, g, b));
            const std::size_t at = static_cast<std::size_t>(halfHeight ? j / 2 : j) * cw + i / 2;
            cb[at] += blueDiffOf(r, g, b);
            cr[at] += redDiffOf(r, g, b);
            ++count[at];
        }
    }
    const auto u = [&](int row, int col) { return byteOf(cb[row * cw + col] / count[row * cw + col]); };
    const auto v = [&](int row, int col) { return byteOf(cr[row * cw + col] / count[row * cw + col]); };

    LayoutFrame frame;
    frame.planes.layout = layout;
    frame.planes.width = w;
    frame.planes.height = h;
    // A plane of `rows` rows of `rowBytes`, filled by fill(row, bytes).
    const auto plane = [&](std::size_t index, int rows, int rowBytes, auto fill) {
        const int stride = rowBytes + padding;
        std::vector<std::uint8_t>& data = frame.bytes[index];
        data.assign(static_cast<std::size_t>(stride) * rows - (tight ? padding : 0), 0xA5);
        for (int row = 0; row < rows; ++row) {
            fill(row, data.data() + static_cast<std::size_t>(stride) * row);
        }
        frame.planes.planes[index] = data;
        frame.planes.strides[index] = stride;
    };
    const auto lumaPlane = [&] {
        plane(0, h, w, [&](int row, std::uint8_t* out) { std::copy_n(y.ptr<std::uint8_t>(row), w, out); });
    };
    switch (layout) {
        case PixelLayout::YUV420P:
            lumaPlane();
            plane(1, ch, cw, [&](int row, std::uint8_t* out) {
                for (int i = 0; i < cw; ++i)
                    out[i] = u(row, i);
            });
            plane(2, ch, cw, [&](int row, std::uint8_t* out) {
                for (int i = 0; i < cw; ++i)
                    out[i] = v(row, i);
            });
            break;
        case PixelLayout::NV12:
        case PixelLayout::NV21: {
            const bool uFirst = layout == PixelLayout::NV12;
            lumaPlane();
            plane(1, ch, 2 * cw, [&](int row, std::uint8_t* out) {
                for (int i = 0; i < cw; ++i) {
                    out[2 * i + (uFirst ? 0 : 1)] = u(row, i);
                    out[2 * i + (uFirst ? 1 : 0)] = v(row, i);
                }
            });
            break;
        }
        case PixelLayout::YUYV:
        case PixelLayout::UYVY: {
            const bool yFirst = layout == PixelLayout::YUYV;
            plane(0, h, 4 * cw, [&](int row, std::uint8_t* out) {
                for (int i = 0; i < cw; ++i) {
                    const std::uint8_t y0 = y.at<std::uint8_t>(row, 2 * i);
                    const std::uint8_t y1 = y.at<std::uint8_t>(row, std::min(2 * i + 1, w - 1));
                    const std::uint8_t pair[4] = {y0, u(row, i), y1, v(row, i)};
                    const std::uint8_t swapped[4] = {u(row, i), y0, v(row, i), y1};
                    std::copy_n(yFirst ? pair : swapped, 4, out + 4 * i);
                }
            });
            break;
        }
        case PixelLayout::BGRA:
        case PixelLayout::RGBA:
        case PixelLayout::BGRX:
            plane(0, h, 4 * w, [&](int row, std::uint8_t* out) {
                const auto* in = bgra.ptr<std::uint8_t>(row);
                for (int i = 0; i < w; ++i) {
                    const std::uint8_t* p = in + 4 * i;
                    std::uint8_t* q = out + 4 * i;
                    q[0] = layout == PixelLayout::RGBA ? p[2] : p[0];
                    q[1] = p[1];
                    q[2] = layout == PixelLayout::RGBA ? p[0] : p[2];
                    q[3] = layout == PixelLayout::BGRX ? static_cast<std::uint8_t>(i * 7) : p[3];
                }
            });
            break;
    }
    return frame;
}

// The whole frame converted to BGRA the way a platform without the planar path would: OpenCV's I420, NV12,
// NV21, YUY2 and UYVY conversions (BT.601, limited range; each chroma sample painted over its block). Even
// sizes only. Packed layouts: the bytes in BGRA order, opaque.
inline cv::Mat convertWholeFrame(const LayoutFrame& frame) {
    const FramePlanes& p = frame.planes;
    const int w = p.width;
    const int h = p.height;
    // Copies `count` rows of `rowBytes` from a plane, back to back from `into`.
    const auto rows = [&](std::size_t index, int count, int rowBytes, std::uint8_t* into) {
        for (int row = 0; row < count; ++row) {
            std::copy_n(p.planes[index].data() + static_cast<std::size_t>(p.strides[index]) * row, rowBytes,
                        into + static_cast<std::size_t>(rowBytes) * row);
        }
    };
    cv::Mat bgra;
    switch (p.layout) {
        case PixelLayout::YUV420P: {
            cv::Mat i420(h * 3 / 2, w, CV_8UC1);
            rows(0, h, w, i420.data);
            rows(1, h / 2, w / 2, i420.data + w * h);
            rows(2, h / 2, w / 2, i420.data + w * h + w * h / 4);
            cv::cvtColor(i420, bgra, cv::COLOR_YUV2BGRA_I420);
            break;
        }
        case PixelLayout::NV12:
        case PixelLayout::NV21: {
            cv::Mat nv(h * 3 / 2, w, CV_8UC1);
            rows(0, h, w, nv.data);
            rows(1, h / 2, w, nv.data + w * h);
            cv::cvtColor(nv, bgra,
                         p.layout == PixelLayout::NV12 ? cv::COLOR_YUV2BGRA_NV12 : cv::COLOR_YUV2BGRA_NV21);
            break;
        }
        case PixelLayout::YUYV:
        case PixelLayout::UYVY: {
            cv::Mat packed(h, w, CV_8UC2);
            rows(0, h, 2 * w, packed.data);
            cv::cvtColor(packed, bgra,
                         p.layout == PixelLayout::YUYV ? cv::COLOR_YUV2BGRA_YUY2 : cv::COLOR_YUV2BGRA_UYVY);
            break;
        }
        case PixelLayout::BGRA:
        case PixelLayout::RGBA:
        case PixelLayout::BGRX: {
            bgra.create(h, w, CV_8UC4);
            rows(0, h, 4 * w, bgra.data);
            if (p.layout == PixelLayout::RGBA) {
                cv::Mat swapped;
                cv::cvtColor(bgra, swapped, cv::COLOR_RGBA2BGRA);
                bgra = swapped;
            }
            if (p.layout == PixelLayout::BGRX) {
                bgra.reshape(1, h * w).col(3).setTo(255);
            }
            break;
        }
    }
    return bgra;
}

// A synthetic minimap (tarvelin::synth busy scene, 320×320) as BGRA.
inline cv::Mat sceneMinimap(std::uint32_t seed) {
    veldrin::core::RgbImage scene = tarvelin::synth::renderScene(tarvelin::synth::busyScene(seed, 320));
    return cv::Mat(scene.height(), scene.width(), CV_8UC4, scene.data()).clone();  // 0xAARRGGBB is B, G, R, A
}

// A 1920×1080 frame of a dim desktop with the minimap drawn into the quad (normalised, tl tr br bl) in
// perspective, as a phone held before the monitor sees it.
inline cv::Mat sceneFrame(const cv::Mat& minimap, const FrameQuad& quad) {
    constexpr int W = 1920;
    constexpr int H = 1080;
    const float side = static_cast<float>(minimap.cols);
    const cv::Point2f src[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    cv::Point2f dst[4];
    const auto corners = quad.corners();
    for (std::size_t i = 0; i < 4; ++i) {
        dst[i] = {static_cast<float>(corners[i].x * W), static_cast<float>(corners[i].y * H)};
    }
    cv::Mat frame(H, W, CV_8UC4, cv::Scalar(46, 40, 38, 255));
    cv::warpPerspective(minimap, frame, cv::getPerspectiveTransform(src, dst), frame.size(), cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);
    return frame;
}

}  // namespace tarvelin::pipeline::testing
