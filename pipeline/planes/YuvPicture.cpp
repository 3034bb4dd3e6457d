#include "planes/YuvPicture.h"

#include <stdexcept>
#include <string>

#include <opencv2/imgproc.hpp>

namespace tarvelin::pipeline {

void YuvPicture::reset(cv::Size size, bool chromaHalfHeight) {
    if (size == size_ && chromaHalfHeight == halfHeight_ && !buffer_.empty()) {
        return;
    }
    if (size.width < 2 || size.height < 2 || size.width % 2 != 0 || size.height % 2 != 0) {
        throw std::invalid_argument("Dimensiones YUV inválidas: " + std::to_string(size.width) + "x" +
                                    std::to_string(size.height));
    }
    const int w = size.width;
    const int h = size.height;
    const int chromaRows = chromaHalfHeight ? h / 2 : h;
    const std::size_t chromaBytes = static_cast<std::size_t>(w / 2) * chromaRows;
    // One buffer, rows of `w` bytes: the I420 layout OpenCV converts from, whose U and V planes are packed
    // rows of w / 2 bytes following the Y rows.
    buffer_.create(h + static_cast<int>(2 * chromaBytes / w), w, CV_8UC1);
    std::uint8_t* base = buffer_.data;
    y_ = cv::Mat(h, w, CV_8UC1, base, static_cast<std::size_t>(w));
    u_ = cv::Mat(chromaRows, w / 2, CV_8UC1, base + static_cast<std::size_t>(w) * h,
                 static_cast<std::size_t>(w / 2));
    v_ = cv::Mat(chromaRows, w / 2, CV_8UC1, base + static_cast<std::size_t>(w) * h + chromaBytes,
                 static_cast<std::size_t>(w / 2));
    if (!chromaHalfHeight) {
        packed_.create(h, w, CV_8UC2);
    }
    size_ = size;
    halfHeight_ = chromaHalfHeight;
}

void YuvPicture::toBgra(cv::Mat& out) {
    if (halfHeight_) {
        cv::cvtColor(buffer_, out, cv::COLOR_YUV2BGRA_I420);
        return;
    }
    // YUYV seen as four-byte pairs (Y0, U, Y1, V); the Y plane seen as two-byte pairs (Y0, Y1). Input
    // channels count across the sources: Y pair 0-1, U 2, V 3.
    const cv::Mat yPairs(size_.height, size_.width / 2, CV_8UC2, y_.data, y_.step);
    cv::Mat yuyv(size_.height, size_.width / 2, CV_8UC4, packed_.data, packed_.step);
    const cv::Mat sources[] = {yPairs, u_, v_};
    constexpr int FROM_TO[] = {0, 0, 2, 1, 1, 2, 3, 3};
    cv::mixChannels(sources, 3, &yuyv, 1, FROM_TO, 4);
    cv::cvtColor(packed_, out, cv::COLOR_YUV2BGRA_YUY2);
}

}  // namespace tarvelin::pipeline
