/*
 * Wraps a checked frame's planes in OpenCV matrices without copying, and records for each YUV
 * component which plane and channel hold it. packedToBgra also converts small packed pictures to
 * BGRA byte order. planeViews expects a frame that passed checkFramePlanes, since its views span
 * the sizes and strides that check guarantees.
 */
#include "planes/PlaneViews.h"

#include <cstdint>

namespace tarvelin::pipeline {

namespace {

// A read-only view; cv::Mat has no const-pixel form, and nothing here writes through it.
cv::Mat view(const FramePlanes& frame, std::size_t plane, int rows, int cols, int type) {
    auto* data = const_cast<std::uint8_t*>(frame.planes[plane].data());
    return {rows, cols, type, data, static_cast<std::size_t>(frame.strides[plane])};
}

}  // namespace

PlaneViews planeViews(const FramePlanes& frame) {
    const int w = frame.width;
    const int h = frame.height;
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    PlaneViews views;
    views.yuv = isYuv(frame.layout);
    switch (frame.layout) {
        case PixelLayout::YUV420P:
            views.y = {view(frame, 0, h, w, CV_8UC1), 0};
            views.u = {view(frame, 1, ch, cw, CV_8UC1), 0};
            views.v = {view(frame, 2, ch, cw, CV_8UC1), 0};
            views.chromaHalfHeight = true;
            break;
        case PixelLayout::NV12:
        case PixelLayout::NV21: {
            const bool uFirst = frame.layout == PixelLayout::NV12;
            views.y = {view(frame, 0, h, w, CV_8UC1), 0};
            // One two-channel view of cw pairs serves both chroma components; only the channel
            // index differs between NV12 (U at 0) and NV21 (U at 1).
            const cv::Mat uv = view(frame, 1, ch, cw, CV_8UC2);
            views.u = {uv, uFirst ? 0 : 1};
            views.v = {uv, uFirst ? 1 : 0};
            views.chromaHalfHeight = true;
            break;
        }
        case PixelLayout::YUYV:
        case PixelLayout::UYVY: {
            const bool yFirst = frame.layout == PixelLayout::YUYV;
            views.y = {view(frame, 0, h, w, CV_8UC2), yFirst ? 0 : 1};
            // The same plane is viewed a second time as cw four-byte pairs, so U and V sit in
            // fixed channels: 1 and 3 for YUYV, 0 and 2 for UYVY.
            const cv::Mat pairs = view(frame, 0, h, cw, CV_8UC4);
            views.u = {pairs, yFirst ? 1 : 0};
            views.v = {pairs, yFirst ? 3 : 2};
            views.chromaHalfHeight = false;
            break;
        }
        case PixelLayout::BGRA:
        case PixelLayout::RGBA:
        case PixelLayout::BGRX:
            views.picture = view(frame, 0, h, w, CV_8UC4);
            break;
    }
    return views;
}

void packedToBgra(PixelLayout layout, cv::Mat& picture) {
    // BGRA is already in the wanted order, so only RGBA and BGRX are touched.
    if (layout != PixelLayout::RGBA && layout != PixelLayout::BGRX) {
        return;
    }
    for (int y = 0; y < picture.rows; ++y) {
        auto* p = picture.ptr<std::uint8_t>(y);
        for (int x = 0; x < picture.cols; ++x, p += 4) {
            if (layout == PixelLayout::RGBA) {
                std::swap(p[0], p[2]);
            } else {
                // BGRX's fourth byte carries no alpha, so it is overwritten as opaque.
                p[3] = 255;
            }
        }
    }
}

}  // namespace tarvelin::pipeline
