/*
 * Models the light between monitor and sensor as a per-pixel gain and offset. The constructor
 * derives everything fixed for a frame size: the BGR exposure balance, the frame centre, the
 * squared half diagonal, the glare centre in frame pixels and the moiré wave vector. gain and
 * offset only read that state.
 */
#include "CameraLight.h"

#include <cmath>
#include <numbers>

namespace tarvelin::synth::camera {

namespace {

// The glare's tint (BGR): a little warmer than the screen's white, as a lamp's reflection is.
const cv::Vec3f GLARE_TINT{0.9f, 1.0f, 1.08f};

}  // namespace

CameraLight::CameraLight(const CameraLook& look, cv::Size frame)
    : look_(look),
      balance_(static_cast<float>(look.exposure * look.blueGain), static_cast<float>(look.exposure),
               static_cast<float>(look.exposure * look.redGain)),
      centre_(frame.width * 0.5, frame.height * 0.5),
      cornerSquared_(centre_.dot(centre_)),
      glareAt_(look.glareX * frame.width, look.glareY * frame.height) {
    const double angle = look.moireAngle * std::numbers::pi / 180.0;
    // Wave number 2π/period, pointed along moireAngle; a period of 20 px at 0° gives (0.314, 0)
    // radians per screen px.
    const double k = 2.0 * std::numbers::pi / look.moirePeriod;
    moireWave_ = {k * std::cos(angle), k * std::sin(angle)};
}

cv::Vec3f CameraLight::gain(int x, int y, cv::Point2d world, bool onScreen) const {
    const cv::Point2d d(x + 0.5 - centre_.x, y + 0.5 - centre_.y);
    // At a frame corner d·d equals cornerSquared_, so a vignette of 0.3 leaves 0.7 of the light
    // there and 1 at the centre.
    const auto vignette = static_cast<float>(1.0 - look_.vignette * d.dot(d) / cornerSquared_);
    cv::Vec3f g = balance_ * vignette;
    if (onScreen && look_.moire > 0.0) {
        // cos(phase + c·120°) for the three channels from one cosine and one sine.
        const double phase = moireWave_.dot(world);
        const double cosine = std::cos(phase);
        const double sine = std::sin(phase);
        const double half = 0.5;
        const double root = std::sqrt(3.0) * 0.5;
        g[0] *= static_cast<float>(1.0 + look_.moire * cosine);
        g[1] *= static_cast<float>(1.0 + look_.moire * (-half * cosine - root * sine));
        g[2] *= static_cast<float>(1.0 + look_.moire * (-half * cosine + root * sine));
    }
    return g;
}

cv::Vec3f CameraLight::offset(int x, int y) const {
    const cv::Point2d d(x + 0.5 - glareAt_.x, y + 0.5 - glareAt_.y);
    // Peaks at look_.glare on glareAt_ and falls to e^−0.5 of that at glareRadius frame px away.
    const double glare = look_.glare * std::exp(-d.dot(d) / (2.0 * look_.glareRadius * look_.glareRadius));
    const auto black = static_cast<float>(look_.blackLevel);
    return cv::Vec3f(black, black, black) + GLARE_TINT * static_cast<float>(glare);
}

}  // namespace tarvelin::synth::camera
