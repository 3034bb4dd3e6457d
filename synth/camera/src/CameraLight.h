#pragma once

#include <opencv2/core.hpp>

#include "tarvelin/synth/camera/CameraSetup.h"

namespace tarvelin::synth::camera {

// What happens to the light between the monitor and the sensor's pixel, after the lens has blurred it:
//
//   sensed = light · gain + offset        (each colour channel, linear light)
//   gain   = exposure · white balance · vignette · moiré
//   offset = black level + glare
//
// The vignette darkens towards the corners as (r / half diagonal)²; the moiré is a faint sinusoidal beat of
// the screen's pixel grid, fixed on the screen (so it follows the perspective) with its three colour phases
// a third of a period apart, as the red, green and blue subpixels sit side by side; the glare is a broad,
// slightly warm Gaussian patch of reflected light.
class CameraLight {
public:
    CameraLight(const CameraLook& look, cv::Size frame);

    // Gain at frame pixel (x, y) whose centre shows world point `world` (on the screen or not).
    cv::Vec3f gain(int x, int y, cv::Point2d world, bool onScreen) const;
    cv::Vec3f offset(int x, int y) const;

private:
    CameraLook look_;
    cv::Vec3f balance_;  // exposure and white balance, BGR
    cv::Point2d centre_;
    double cornerSquared_;
    cv::Point2d glareAt_;
    cv::Point2d moireWave_;  // the moiré's wave vector, radians per screen px
};

}  // namespace tarvelin::synth::camera
