#pragma once

#include <opencv2/core.hpp>

namespace tarvelin::synth::camera {

// The monitor plane in linear light (0..1 of the monitor's white, BGR): the game screen, the bezel around it,
// and beyond them the room — a dim wall and, below the monitor, a desk. What the camera's lens receives
// before its own blur, exposure, glare and noise.
//
// World points are continuous screen pixels (see CameraGeometry.h). The picture covers the screen and PAD
// pixels around it; the room beyond is a smooth function of the position, as befits what lies far behind the
// focus.
class MonitorWorld {
public:
    // World pixels pictured beyond the screen on every side: the bezel and some of the room.
    static constexpr int PAD = 160;

    // screen: SCREEN_WIDTH × SCREEN_HEIGHT gamma-encoded BGR bytes.
    explicit MonitorWorld(const cv::Mat& screen);

    // Light at a world point: bilinear between the picture's pixel centres inside it, the room beyond.
    cv::Vec3f at(double x, double y) const;

    // CV_32FC3; world pixel (i, j) is picture pixel (i + PAD, j + PAD).
    const cv::Mat& picture() const { return picture_; }

    static bool onScreen(double x, double y);
    // The room's light at a world point off the monitor.
    static cv::Vec3f room(double x, double y);
    // Linear light of a screen byte: the screen's gamma of 2.2.
    static float screenLight(int value);

private:
    cv::Mat picture_;
};

}  // namespace tarvelin::synth::camera
