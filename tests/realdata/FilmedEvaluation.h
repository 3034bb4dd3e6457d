#pragma once

#include <cstdint>
#include <random>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/planes/FramePlanes.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "tarvelin/realdata/Evaluation.h"
#include "tarvelin/realdata/FilmedSet.h"
#include "tarvelin/realdata/RealDataSet.h"

namespace tarvelin::realdata {

// How the filmed frames go through the frame pipeline.
struct FilmedRun {
    bool enhancement = true;  // the pipeline's camera-image enhancement
    double quadJitter = 0.0;  // each quad corner moved by up to this many frame pixels (0: the exact quad)
    std::uint32_t seed = 1;   // of the jitter
    bool foundQuad = false;   // the quad the minimap finder finds instead of the labelled one; a frame where
                              // it finds none is analysed not at all (every enemy missed, every pick missed)
};

// The quad with each corner moved to a random point of the disc of maxPixels frame pixels around it
// (uniform over the disc), as a hand-set quad would sit; a frame pixel is 1/width or 1/height of the
// normalised coordinates.
pipeline::FrameQuad jitterQuad(const pipeline::FrameQuad& quad, cv::Size frame, double maxPixels,
                               std::mt19937& random);

// A decoded BGRA frame (CV_8UC4) as the pipeline's planes, viewing its bytes.
pipeline::FramePlanes bgraPlanes(const cv::Mat& bgra);

// Every filmed frame through the app's frame path, one fresh pipeline per analysis (so no calibration runs):
// the frame as a BGRA camera frame with its quad, once without a champion for the enemy count, then once per
// enemy icon with that champion's portrait (premultiplied BGRA, as the app decodes it) for the jungler pick.
// Counted by the same matching rule as the clean minimaps. A jittered quad is drawn once per frame and kept
// for all its analyses.
Figures evaluateFilmed(const FilmedSet& filmed, RealDataSet& portraits, const FilmedRun& run);

}  // namespace tarvelin::realdata
