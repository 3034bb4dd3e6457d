#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/planes/FramePlanes.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::bench {

namespace core = veldrin::core;

// Side of the analysed square.
inline constexpr std::int32_t SIZE = 320;

// Square minimaps ready for the analysis, the same pictures as BGR for the OpenCV reference, and the jungler
// portrait both are given.
struct FrameSet {
    std::string name;
    std::vector<core::RgbImage> frames;                     // SIZE×SIZE ARGB
    std::vector<cv::Mat> bgr;                               // the same frames, 8-bit BGR
    core::RgbImage portrait = core::RgbImage::blank(1, 1);  // premultiplied ARGB, 120×120
    std::string champion;
    std::shared_ptr<const core::ChampionTemplate> championTemplate;
};

// The 75 labelled replay minimaps, each resampled once to SIZE with the core's warp; the portrait is that of
// the enemy champion seen in the most images (so the jungler is on screen in many frames, as in a match).
FrameSet realFrames(const std::string& realdataDir);

// Busy synthetic scenes (five red icons, four blue, red dots, towers, a ping) for seeds 1..count; the
// portrait is that of the first red icon of the first scene.
FrameSet syntheticFrames(std::uint32_t count);

// Camera-sized BGRA frames (1920×1080) showing a minimap in perspective, as the phone sees the monitor, and
// the quad (normalised frame coordinates) that frames it.
struct CameraFrames {
    static constexpr std::int32_t WIDTH = 1920;
    static constexpr std::int32_t HEIGHT = 1080;
    std::vector<cv::Mat> frames;  // CV_8UC4, continuous
    // The same frames as a decoder delivers them: I420 (Y rows, then U, then V), HEIGHT·3/2 rows of WIDTH
    // bytes, BT.601 limited range.
    std::vector<cv::Mat> i420;
    tarvelin::pipeline::FrameQuad quad;
};

// A view of an I420 camera frame as the pipeline's planes.
tarvelin::pipeline::FramePlanes i420Planes(const cv::Mat& i420);

// Each minimap of the set drawn into its own camera frame.
CameraFrames cameraFrames(const FrameSet& minimaps, std::size_t count);

// An ARGB image as a BGRA byte vector (the engine's intake order).
std::vector<std::uint8_t> toBgraBytes(const core::RgbImage& image);

}  // namespace tarvelin::bench
