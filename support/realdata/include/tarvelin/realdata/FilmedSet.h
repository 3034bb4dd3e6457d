#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "tarvelin/realdata/Labels.h"

namespace tarvelin::realdata {

// One labelled minimap as a phone camera filmed it off a monitor.
struct FilmedCase {
    std::string frame;  // JPEG file name in the part's frames/
    std::string quad;   // the minimap's corners in the frame, "x,y;x,y;x,y;x,y" (tl;tr;br;bl), normalised
};

// The real minimaps filmed through a camera: 1920×1080 JPEG frames with perspective, defocus, exposure and
// colour changes and 4:2:0 chroma, each with the quad that frames its minimap. The labels are the clean set's
// (pixels of the 256×256 minimap), in the same order. Two parts of the real-data set hold such frames:
// filmed/ (each frame from its own camera pose) and filmed-sequence/ (one pose for all, in match order).
class FilmedSet {
public:
    static constexpr const char* POSES = "filmed";
    static constexpr const char* SEQUENCE = "filmed-sequence";

    // dir is the real-data set, part its folder of filmed frames (POSES or SEQUENCE). Fails with
    // std::runtime_error carrying missing(dir, part)'s text when that part is not there, and with the label
    // reader's errors for a malformed labels file.
    explicit FilmedSet(std::string dir, std::string part = POSES);

    // Why that part of the set in dir cannot be read, or absent when it is all there.
    static std::optional<std::string> missing(const std::string& dir, const std::string& part = POSES);

    const std::vector<LabelledImage>& labels() const { return labels_; }
    const std::vector<FilmedCase>& cases() const { return cases_; }

    // Case `index`'s frame decoded as a still picture is replayed (OpenCV imgcodecs): opaque BGRA, CV_8UC4.
    // Fails with std::runtime_error naming the file when it does not decode.
    cv::Mat frame(std::size_t index) const;

private:
    std::string dir_;
    std::string part_;
    std::vector<LabelledImage> labels_;
    std::vector<FilmedCase> cases_;
};

}  // namespace tarvelin::realdata
