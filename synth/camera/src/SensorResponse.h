#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "tarvelin/synth/camera/CameraSetup.h"

namespace tarvelin::synth::camera {

// The sensor and its processing from sensed light to bytes: the tone curve, then noise.
//
// Tone: level = 255 · clamp(light, 0, 1)^(1 / gamma), rounded, through a table of TONE_STEPS entries over
// 0..1 (a step of 1/65535 is under two levels even at the curve's steep black end).
//
// Noise: what a phone's processing leaves of the sensor's noise, sigma = darkNoise on black rising linearly
// to brightNoise on white (levels). Four-fifths of its variance is shared by a pixel's three channels (luma)
// and a fifth is each channel's own, as a phone keeps a little colour noise after its denoising. The deviates
// come from a table of correlated triples drawn once; every frame row reads a stretch of it at a place drawn
// from (seed, frame index, row), so each frame's noise is new and the same frame index always gets the same
// noise.
class SensorResponse {
public:
    static constexpr int TONE_STEPS = 65536;

    SensorResponse(const CameraLook& look, std::uint32_t seed);

    std::uint8_t level(float light) const {
        const float at = light * static_cast<float>(TONE_STEPS - 1) + 0.5f;
        const int index = at <= 0.0f ? 0 : at >= TONE_STEPS - 1 ? TONE_STEPS - 1 : static_cast<int>(at);
        return tone_[static_cast<std::size_t>(index)];
    }

    bool noisy() const { return noisy_; }

    // Adds this frame's noise to a BGR picture in place.
    void addNoise(cv::Mat& bgr, std::uint32_t frameIndex);

private:
    std::vector<std::uint8_t> tone_;
    // sigma at level v in 1/64 levels: sigmaBlack_ + sigmaSlope_ · v.
    double sigmaBlack_;
    double sigmaSlope_;
    std::vector<std::int16_t> deviates_;  // triples (B, G, R) of standard normal deviates, 1/64
    cv::Mat deviateRows_;                 // this frame's deviates (CV_16SC3, reused)
    cv::Mat sigma_;                       // this frame's sigma, then its noise (CV_16SC3, reused)
    std::uint32_t seed_;
    bool noisy_;
};

}  // namespace tarvelin::synth::camera
