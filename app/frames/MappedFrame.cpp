#include "frames/MappedFrame.h"

#include <cstdint>
#include <span>

namespace tarvelin::app {

using pipeline::FramePlanes;
using pipeline::PixelLayout;

std::optional<PixelLayout> pixelLayout(QVideoFrameFormat::PixelFormat format) {
    switch (format) {
        case QVideoFrameFormat::Format_YUV420P:
        case QVideoFrameFormat::Format_YV12:
            return PixelLayout::YUV420P;
        case QVideoFrameFormat::Format_NV12:
            return PixelLayout::NV12;
        case QVideoFrameFormat::Format_NV21:
            return PixelLayout::NV21;
        case QVideoFrameFormat::Format_YUYV:
            return PixelLayout::YUYV;
        case QVideoFrameFormat::Format_UYVY:
            return PixelLayout::UYVY;
        case QVideoFrameFormat::Format_BGRA8888:
        case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
            return PixelLayout::BGRA;
        case QVideoFrameFormat::Format_BGRX8888:
            return PixelLayout::BGRX;
        case QVideoFrameFormat::Format_RGBA8888:
        case QVideoFrameFormat::Format_RGBX8888:
            return PixelLayout::RGBA;
        default:
            return std::nullopt;
    }
}

namespace {

std::span<const std::uint8_t> planeBytes(const QVideoFrame& frame, int plane) {
    return {frame.bits(plane), static_cast<std::size_t>(frame.mappedBytes(plane))};
}

}  // namespace

MappedFrame::MappedFrame(const QVideoFrame& frame) : frame_(frame) {
    if (!frame_.isValid()) {
        return;
    }
    const std::optional<PixelLayout> layout = pixelLayout(frame_.pixelFormat());
    if (!layout.has_value()) {
        // Format_ARGB32 is the bytes B, G, R, A on a little-endian machine: the pipeline's BGRA.
        image_ = frame_.toImage().convertToFormat(QImage::Format_ARGB32);
        frame_ = QVideoFrame();  // the conversion owns the pixels now; let the decoder have its buffer back
        if (image_.isNull()) {
            return;
        }
        FramePlanes planes;
        planes.layout = PixelLayout::BGRA;
        planes.width = image_.width();
        planes.height = image_.height();
        planes.planes[0] = {image_.constBits(), static_cast<std::size_t>(image_.sizeInBytes())};
        planes.strides[0] = static_cast<std::int32_t>(image_.bytesPerLine());
        planes_ = planes;
        return;
    }
    if (!frame_.map(QVideoFrame::ReadOnly)) {
        return;
    }
    FramePlanes planes;
    planes.layout = *layout;
    planes.width = frame_.width();
    planes.height = frame_.height();
    const int count = frame_.planeCount();
    for (int i = 0; i < count && i < 3; ++i) {
        planes.planes[static_cast<std::size_t>(i)] = planeBytes(frame_, i);
        planes.strides[static_cast<std::size_t>(i)] = frame_.bytesPerLine(i);
    }
    if (frame_.pixelFormat() == QVideoFrameFormat::Format_YV12) {
        // YV12 stores V before U.
        std::swap(planes.planes[1], planes.planes[2]);
        std::swap(planes.strides[1], planes.strides[2]);
    }
    planes_ = planes;
}

MappedFrame::~MappedFrame() {
    if (frame_.isMapped()) {
        frame_.unmap();
    }
}

}  // namespace tarvelin::app
