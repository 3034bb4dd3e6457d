/*
 * Converts an even-sized BGRA picture into one contiguous I420 buffer and exposes it as three
 * plane views: full-size Y, then quarter-size U and V, each with a stride equal to its width.
 */
#include "tarvelin/synth/camera/I420Frame.h"

#include <stdexcept>

#include <opencv2/imgproc.hpp>

namespace tarvelin::synth {

I420Frame::I420Frame(const cv::Mat& bgra) : width_(bgra.cols), height_(bgra.rows) {
    // The chroma planes are half width and half height, so 1920×1080 needs 2073600 luma bytes and
    // 518400 for each of U and V.
    if (bgra.type() != CV_8UC4 || width_ % 2 != 0 || height_ % 2 != 0) {
        throw std::invalid_argument("I420 necesita una imagen BGRA de tamaño par");
    }
    cv::cvtColor(bgra, bytes_, cv::COLOR_BGRA2YUV_I420);
}

pipeline::FramePlanes I420Frame::planes() const {
    const auto luma = static_cast<std::size_t>(width_) * height_;
    const std::size_t chroma = luma / 4;
    const std::uint8_t* bytes = bytes_.ptr<std::uint8_t>();
    pipeline::FramePlanes planes;
    planes.layout = pipeline::PixelLayout::YUV420P;
    planes.width = width_;
    planes.height = height_;
    // The spans point into bytes_, so they are valid only while this frame lives.
    planes.planes = {std::span<const std::uint8_t>(bytes, luma),
                     std::span<const std::uint8_t>(bytes + luma, chroma),
                     std::span<const std::uint8_t>(bytes + luma + chroma, chroma)};
    planes.strides = {width_, width_ / 2, width_ / 2};
    return planes;
}

}  // namespace tarvelin::synth
