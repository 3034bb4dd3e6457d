#pragma once

#include <optional>

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include "tarvelin/pipeline/planes/FramePlanes.h"

namespace tarvelin::app {

// The pipeline's layout for a video pixel format whose planes it reads as they are; absent for formats that
// need Qt's own conversion first (10-bit, 4:2:2 planar, 4:4:4, alpha-first orders, textures, JPEG).
// YV12 reads as YUV420P with its two chroma planes swapped, and RGBX as RGBA (the analysis never reads
// alpha).
std::optional<pipeline::PixelLayout> pixelLayout(QVideoFrameFormat::PixelFormat format);

// One video frame made readable for the pipeline for as long as this object lives: a format the pipeline
// reads is mapped read-only and viewed plane by plane (no copy); any other is converted once with
// QVideoFrame::toImage() into a BGRA image that this object owns. planes() is absent when the frame cannot
// be read (invalid, not mappable, or a conversion that gave nothing).
//
// Used on the frame worker only; the frame is unmapped and released when the object goes.
class MappedFrame {
public:
    explicit MappedFrame(const QVideoFrame& frame);
    ~MappedFrame();
    MappedFrame(const MappedFrame&) = delete;
    MappedFrame& operator=(const MappedFrame&) = delete;

    const std::optional<pipeline::FramePlanes>& planes() const { return planes_; }

    // Whether the frame went through the toImage() fallback.
    bool converted() const { return !image_.isNull(); }

private:
    QVideoFrame frame_;
    QImage image_;  // the fallback's BGRA pixels
    std::optional<pipeline::FramePlanes> planes_;
};

}  // namespace tarvelin::app
