#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include "frames/FrameProcessor.h"
#include "tarvelin/pipeline/facade/FrameResult.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::app::test {

// A camera picture as packed BGRA rows (no padding), with the quad where its minimap sits.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
    pipeline::FrameQuad quad = pipeline::FrameQuad::wholeFrame();

    std::uint8_t* at(int x, int y) { return bgra.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const {
        return bgra.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// The face of the jungler in minimapPicture().
inline constexpr std::uint32_t JUNGLER_SEED = 4242;

// A 640×480 picture holding a synthetic minimap (400 px a side, at 120, 40): the jungler (JUNGLER_SEED) in
// the top river, three other enemies, two allies and red towers.
Picture minimapPicture();

// A picture where every pixel is (b, g, r, 255).
Picture solidPicture(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r);

// The picture as a video frame of the given pixel format, converted the way cameras and decoders produce it
// (BT.601 limited range for YUV, chroma averaged over the pixels it covers; an X byte set to 0).
QVideoFrame videoFrame(const Picture& picture, QVideoFrameFormat::PixelFormat format);

// A 120×120 synthetic portrait as BGRA bytes.
QByteArray portraitBgra(std::uint32_t seed);

// Mean absolute difference per channel (B, G, R) between an image and a picture of the same size.
double meanDifference(const QImage& image, const Picture& picture);

// Records everything a processor emits.
class ProcessorLog : public QObject {
public:
    explicit ProcessorLog(FrameProcessor& processor);

    QList<pipeline::FrameResult> results;
    QList<QList<pipeline::PipelineAlert>> alerts;
    QList<QImage> loupes;
    QList<QImage> previews;
};

// Submits a frame and returns once the worker has finished with it and what it posted has been delivered.
bool submitAndWait(FrameProcessor& processor, const QVideoFrame& frame);

}  // namespace tarvelin::app::test
