#pragma once

#include <array>

#include <opencv2/core.hpp>

#include "tarvelin/synth/camera/CameraSetup.h"

// Where things are: the monitor, the minimap on its screen, and the camera that looks at them.
//
// Lengths on the monitor are measured in screen pixels; the monitor plane ("the world") has its origin at the
// screen's top-left corner, x to the right, y down. Positions are continuous: pixel (i, j) spans i..i+1 ×
// j..j+1, in the world as in the frame (the pipeline's Rectifier reads quads the same way).
namespace tarvelin::synth::camera {

// The screen: a 1080p game, whose minimap the game draws pixel for pixel.
inline constexpr int SCREEN_WIDTH = 1920;
inline constexpr int SCREEN_HEIGHT = 1080;
// The bezel around it, screen px (about 7 and 12 mm at a 27-inch monitor's pitch).
inline constexpr int BEZEL_SIDE = 26;
inline constexpr int BEZEL_BOTTOM = 44;
// Frame pixels kept between the minimap's quad and the frame's edges whatever the pose asks.
inline constexpr double FRAME_MARGIN = 24.0;

// The minimap's square on the screen, in whole screen pixels: in the pose's corner, `screenMargin` from both
// edges of the screen.
cv::Rect minimapOnScreen(const CameraPose& pose, int minimapSize);

// The pose's pinhole camera as a homography from the monitor plane to the frame (both in continuous pixel
// coordinates). The camera sits `distance` minimap sides from the minimap's centre, turned by yaw and pitch
// to look at it and rolled about its axis; its focal length gives the minimap's quad a mean side of
// `minimapPixels`, and the principal point puts the minimap's centre at (centreX, centreY) of the frame,
// moved as little as needed to keep the quad FRAME_MARGIN inside the frame.
cv::Matx33d monitorToFrame(const CameraPose& pose, const cv::Rect& minimap, cv::Size frame);

inline cv::Point2d project(const cv::Matx33d& h, cv::Point2d p) {
    const double w = h(2, 0) * p.x + h(2, 1) * p.y + h(2, 2);
    return {(h(0, 0) * p.x + h(0, 1) * p.y + h(0, 2)) / w, (h(1, 0) * p.x + h(1, 1) * p.y + h(1, 2)) / w};
}

// The minimap's corners tl, tr, br, bl in the frame.
std::array<cv::Point2d, 4> minimapCorners(const cv::Matx33d& monitorToFrame, const cv::Rect& minimap);

}  // namespace tarvelin::synth::camera
