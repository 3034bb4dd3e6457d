#include "CameraGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvelin::synth::camera {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

cv::Vec3d normalised(const cv::Vec3d& v) {
    return v / cv::norm(v);
}

}  // namespace

cv::Rect minimapOnScreen(const CameraPose& pose, int minimapSize) {
    const bool right = pose.corner == ScreenCorner::BOTTOM_RIGHT || pose.corner == ScreenCorner::TOP_RIGHT;
    const bool bottom = pose.corner == ScreenCorner::BOTTOM_RIGHT || pose.corner == ScreenCorner::BOTTOM_LEFT;
    const int margin = pose.screenMargin;
    return {right ? SCREEN_WIDTH - margin - minimapSize : margin,
            bottom ? SCREEN_HEIGHT - margin - minimapSize : margin, minimapSize, minimapSize};
}

std::array<cv::Point2d, 4> minimapCorners(const cv::Matx33d& monitorToFrame, const cv::Rect& minimap) {
    const double x0 = minimap.x;
    const double y0 = minimap.y;
    const double x1 = minimap.x + minimap.width;
    const double y1 = minimap.y + minimap.height;
    return {project(monitorToFrame, {x0, y0}), project(monitorToFrame, {x1, y0}),
            project(monitorToFrame, {x1, y1}), project(monitorToFrame, {x0, y1})};
}

cv::Matx33d monitorToFrame(const CameraPose& pose, const cv::Rect& minimap, cv::Size frame) {
    // World: the monitor plane is z = 0, z pointing into the monitor, y down. The camera looks at the
    // minimap's centre from `distance` sides away.
    const double side = minimap.width;
    const cv::Vec3d target(minimap.x + side * 0.5, minimap.y + side * 0.5, 0.0);
    const double yaw = radians(pose.yawDegrees);
    const double pitch = radians(pose.pitchDegrees);
    const cv::Vec3d eye = target + pose.distance * side *
                                       cv::Vec3d(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                                 -std::cos(yaw) * std::cos(pitch));
    // Camera axes: forward, right (level with the monitor's rows before the roll) and down.
    const cv::Vec3d forward = normalised(target - eye);
    const cv::Vec3d level = normalised(cv::Vec3d(0.0, 1.0, 0.0).cross(forward));
    const cv::Vec3d under = forward.cross(level);
    const double roll = radians(pose.rollDegrees);
    const cv::Vec3d right = std::cos(roll) * level + std::sin(roll) * under;
    const cv::Vec3d down = -std::sin(roll) * level + std::cos(roll) * under;

    // A point (X, Y, 0) lands at R·(X, Y, 0) − R·eye in camera coordinates: the homography's columns are
    // the rotation's first two columns and the translation (unit focal length, principal point at 0).
    const cv::Vec3d translation(-right.dot(eye), -down.dot(eye), -forward.dot(eye));
    const cv::Matx33d unit(right[0], right[1], translation[0],  //
                           down[0], down[1], translation[1],    //
                           forward[0], forward[1], translation[2]);

    const std::array<cv::Point2d, 4> corners = minimapCorners(unit, minimap);
    double meanSide = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        meanSide += cv::norm(corners[(i + 1) % 4] - corners[i]) * 0.25;
    }
    const double focal = pose.minimapPixels / meanSide;
    const cv::Point2d centre = project(unit, {target[0], target[1]});
    cv::Point2d shift(pose.centreX * frame.width - focal * centre.x,
                      pose.centreY * frame.height - focal * centre.y);

    // Keep the quad inside the frame.
    double left = frame.width;
    double top = frame.height;
    double rightmost = 0.0;
    double bottom = 0.0;
    for (const cv::Point2d& p : corners) {
        left = std::min(left, focal * p.x + shift.x);
        rightmost = std::max(rightmost, focal * p.x + shift.x);
        top = std::min(top, focal * p.y + shift.y);
        bottom = std::max(bottom, focal * p.y + shift.y);
    }
    shift.x += std::max(0.0, FRAME_MARGIN - left) - std::max(0.0, rightmost - (frame.width - FRAME_MARGIN));
    shift.y += std::max(0.0, FRAME_MARGIN - top) - std::max(0.0, bottom - (frame.height - FRAME_MARGIN));

    const cv::Matx33d intrinsics(focal, 0.0, shift.x, 0.0, focal, shift.y, 0.0, 0.0, 1.0);
    return intrinsics * unit;
}

}  // namespace tarvelin::synth::camera
