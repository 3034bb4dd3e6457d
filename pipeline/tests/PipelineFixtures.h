#pragma once

// Test pictures for the pipeline: real minimaps and portraits, and camera frames built around them.

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::pipeline::testing {

inline std::string realdata(const std::string& relative) {
    return std::string(TARVELIN_REALDATA_DIR) + "/" + relative;
}

// A real minimap in which the enemy jungler's portrait below is recognised.
inline const std::string MINIMAP = "minimaps/5.png";
inline const std::string JUNGLER = "fiddlesticks";

// An 8-bit BGRA picture from disk (opaque when it has no alpha).
inline cv::Mat loadBgra(const std::string& path) {
    const cv::Mat decoded = cv::imread(path, cv::IMREAD_UNCHANGED);
    cv::Mat bgra;
    if (decoded.channels() == 4) {
        bgra = decoded;
    } else {
        cv::cvtColor(decoded, bgra, decoded.channels() == 1 ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA);
    }
    return bgra;
}

// A portrait as the app decodes one: BGRA premultiplied by alpha, rounded.
inline std::vector<std::uint8_t> portraitBytes(const std::string& champion, int& width, int& height) {
    const cv::Mat bgra = loadBgra(realdata("icons/" + champion + ".png"));
    width = bgra.cols;
    height = bgra.rows;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(bgra.total() * 4);
    for (int y = 0; y < bgra.rows; ++y) {
        for (int x = 0; x < bgra.cols; ++x) {
            const cv::Vec4b p = bgra.at<cv::Vec4b>(y, x);
            for (int c = 0; c < 3; ++c) {
                bytes.push_back(static_cast<std::uint8_t>((2u * p[c] * p[3] + 255u) / 510u));
            }
            bytes.push_back(p[3]);
        }
    }
    return bytes;
}

// A 1920×1080 camera frame, dark grey, with the minimap shown `side` pixels wide at `at`; quad gets the
// region's corners.
inline cv::Mat cameraFrame(const cv::Mat& minimap, cv::Point at, int side, FrameQuad& quad) {
    cv::Mat frame(1080, 1920, CV_8UC4, cv::Scalar(35, 35, 35, 255));
    cv::Mat shown;
    cv::resize(minimap, shown, {side, side}, 0, 0, cv::INTER_CUBIC);
    shown.copyTo(frame(cv::Rect(at, shown.size())));
    const double x0 = at.x / 1920.0;
    const double y0 = at.y / 1080.0;
    const double x1 = (at.x + side) / 1920.0;
    const double y1 = (at.y + side) / 1080.0;
    quad = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return frame;
}

}  // namespace tarvelin::pipeline::testing
