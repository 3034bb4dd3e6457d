#include "SensorResponse.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opencv2/core.hpp>

#include "tarvelin/synth/Noise.h"

namespace tarvelin::synth::camera {

namespace {

// Deviate triples in the table: half a million, so that a frame's 1080 rows of 1920 draw from far more
// places than a row is long.
constexpr std::size_t TRIPLES = std::size_t{1} << 19;
// A channel's deviate: luma · 0.894 + its own · 0.447, four-fifths and one fifth of the variance.
constexpr double LUMA_WEIGHT = 0.894;
constexpr double COLOUR_WEIGHT = 0.447;

}  // namespace

SensorResponse::SensorResponse(const CameraLook& look, std::uint32_t seed)
    : tone_(TONE_STEPS),
      sigmaBlack_(look.darkNoise * 64.0),
      sigmaSlope_((look.brightNoise - look.darkNoise) * 64.0 / 255.0),
      seed_(seed),
      noisy_(look.darkNoise > 0.0 || look.brightNoise > 0.0) {
    for (int i = 0; i < TONE_STEPS; ++i) {
        const double encoded = std::pow(static_cast<double>(i) / (TONE_STEPS - 1), 1.0 / look.gamma);
        tone_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(255.0 * encoded));
    }
    if (noisy_) {
        noise::Stream random(noise::mix(seed ^ 0xA5A5F00Du), noise::Stream::CAMERA_SALT);
        deviates_.resize(TRIPLES * 3);
        for (std::size_t i = 0; i < deviates_.size(); i += 3) {
            const double luma = random.normal();
            for (std::size_t c = 0; c < 3; ++c) {
                const double n = std::clamp(LUMA_WEIGHT * luma + COLOUR_WEIGHT * random.normal(), -8.0, 8.0);
                deviates_[i + c] = static_cast<std::int16_t>(std::lround(n * 64.0));
            }
        }
    }
}

void SensorResponse::addNoise(cv::Mat& bgr, std::uint32_t frameIndex) {
    if (!noisy_) {
        return;
    }
    deviateRows_.create(bgr.size(), CV_16SC3);
    const auto rowBytes = static_cast<std::size_t>(bgr.cols) * 3 * sizeof(std::int16_t);
    const auto starts = static_cast<std::uint32_t>(TRIPLES - static_cast<std::size_t>(bgr.cols));
    noise::Stream random(noise::mix(seed_ + noise::mix(frameIndex + 0x2545F491u)),
                         noise::Stream::CAMERA_SALT);
    for (int y = 0; y < bgr.rows; ++y) {
        std::memcpy(deviateRows_.ptr(y), deviates_.data() + std::size_t{random.next() % starts} * 3,
                    rowBytes);
    }
    // sigma in 1/64 levels at each byte, times the deviate in 1/64: 4096 per level.
    bgr.convertTo(sigma_, CV_16S, sigmaSlope_, sigmaBlack_);
    cv::multiply(deviateRows_, sigma_, sigma_, 1.0 / 4096.0);
    cv::add(bgr, sigma_, bgr, cv::noArray(), CV_8U);
}

}  // namespace tarvelin::synth::camera
