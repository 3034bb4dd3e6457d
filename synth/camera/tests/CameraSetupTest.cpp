#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CameraGeometry.h"
#include "tarvelin/synth/camera/CameraSetup.h"
#include "tarvelin/synth/camera/VirtualCamera.h"

namespace tarvelin::synth {
namespace {

const cv::Size FRAME(VirtualCamera::WIDTH, VirtualCamera::HEIGHT);

std::array<cv::Point2d, 4> quadOf(const CameraPose& pose) {
    const cv::Rect minimap = camera::minimapOnScreen(pose, 320);
    return camera::minimapCorners(camera::monitorToFrame(pose, minimap, FRAME), minimap);
}

// Sides top, right, bottom, left of a quad tl, tr, br, bl.
std::array<double, 4> sides(const std::array<cv::Point2d, 4>& q) {
    return {cv::norm(q[1] - q[0]), cv::norm(q[2] - q[1]), cv::norm(q[3] - q[2]), cv::norm(q[0] - q[3])};
}

// Over many seeds every pose stays within the ranges of the real filmed sets and reaches near their ends;
// the minimap's quad is where the pose says, inside the frame; every seed films differently.
TEST(CameraSetup, SeedsCoverTheFilmedRangesAndNoTwoAreAlike) {
    constexpr int SEEDS = 400;
    double minYaw = 0.0, maxYaw = 0.0, minPitch = 0.0, maxPitch = 0.0, minSide = 1e9, maxSide = 0.0;
    double minHarshness = 1.0, maxHarshness = 0.0;
    std::map<ScreenCorner, int> corners;
    std::set<std::string> distinct;
    for (std::uint32_t seed = 0; seed < SEEDS; ++seed) {
        const CameraSetup setup = CameraSetup::fromSeed(seed);
        ASSERT_EQ(CameraSetup::fromSeed(seed), setup);
        distinct.insert(veldrin::core::toString(setup));
        const CameraPose& pose = setup.pose;
        const CameraLook& look = setup.look;
        EXPECT_LE(std::abs(pose.yawDegrees), CameraSetup::YAW_LIMIT);
        EXPECT_GE(pose.pitchDegrees, CameraSetup::PITCH_MIN);
        EXPECT_LE(pose.pitchDegrees, CameraSetup::PITCH_MAX);
        EXPECT_GE(look.blurSigma, 0.5);
        EXPECT_LE(look.blurSigma, 1.7);
        ASSERT_TRUE(look.jpegQuality.has_value());
        EXPECT_GE(*look.jpegQuality, 80);
        EXPECT_LE(*look.jpegQuality, 92);

        const std::array<cv::Point2d, 4> quad = quadOf(pose);
        const std::array<double, 4> s = sides(quad);
        const double across = (s[0] + s[1] + s[2] + s[3]) / 4.0;
        EXPECT_NEAR(across, pose.minimapPixels, 1e-6) << seed;
        EXPECT_GE(across, CameraSetup::MIN_PIXELS);
        EXPECT_LE(across, CameraSetup::MAX_PIXELS);
        for (const cv::Point2d& p : quad) {
            EXPECT_GE(std::min(p.x, p.y), camera::FRAME_MARGIN - 1e-6) << seed;
            EXPECT_LE(p.x, FRAME.width - camera::FRAME_MARGIN + 1e-6) << seed;
            EXPECT_LE(p.y, FRAME.height - camera::FRAME_MARGIN + 1e-6) << seed;
        }
        minYaw = std::min(minYaw, pose.yawDegrees);
        maxYaw = std::max(maxYaw, pose.yawDegrees);
        minPitch = std::min(minPitch, pose.pitchDegrees);
        maxPitch = std::max(maxPitch, pose.pitchDegrees);
        minSide = std::min(minSide, across);
        maxSide = std::max(maxSide, across);
        minHarshness = std::min(minHarshness, look.harshness);
        maxHarshness = std::max(maxHarshness, look.harshness);
        ++corners[pose.corner];
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(SEEDS));
    EXPECT_LT(minYaw, -19.0);
    EXPECT_GT(maxYaw, 19.0);
    EXPECT_LT(minPitch, -12.0);
    EXPECT_GT(maxPitch, 20.0);
    EXPECT_LT(minSide, 330.0);
    EXPECT_GT(maxSide, 670.0);
    EXPECT_LT(minHarshness, 0.05);
    EXPECT_GT(maxHarshness, 0.95);
    // Mostly in the bottom-right corner, as the game puts it by default, but everywhere now and then.
    EXPECT_EQ(corners.size(), 4u);
    EXPECT_GT(corners[ScreenCorner::BOTTOM_RIGHT], SEEDS / 2);
}

// The nearer side of the minimap looks longer: the side the camera stands on (yaw), the bottom when it looks
// up from below (pitch). The centre lands where the pose puts it.
TEST(CameraSetup, PerspectiveFollowsTheCamerasSide) {
    struct Case {
        double yaw;
        double pitch;
        int longer;   // index into sides(): 0 top, 1 right, 2 bottom, 3 left
        int shorter;  //
    };
    for (const Case c :
         {Case{20.0, 0.0, 1, 3}, Case{-20.0, 0.0, 3, 1}, Case{0.0, 20.0, 2, 0}, Case{0.0, -15.0, 0, 2}}) {
        CameraPose pose;
        pose.yawDegrees = c.yaw;
        pose.pitchDegrees = c.pitch;
        pose.centreX = 0.45;
        pose.centreY = 0.55;
        const std::array<cv::Point2d, 4> quad = quadOf(pose);
        const std::array<double, 4> s = sides(quad);
        EXPECT_GT(s[static_cast<std::size_t>(c.longer)], s[static_cast<std::size_t>(c.shorter)] * 1.03)
            << c.yaw << " " << c.pitch;
        // The minimap's centre is where its diagonals cross.
        const cv::Point2d d1 = quad[2] - quad[0];
        const cv::Point2d d2 = quad[3] - quad[1];
        const cv::Point2d r = quad[1] - quad[0];
        const double t = (r.x * d2.y - r.y * d2.x) / (d1.x * d2.y - d1.y * d2.x);
        const cv::Point2d centre = quad[0] + t * d1;
        EXPECT_NEAR(centre.x, 0.45 * FRAME.width, 1e-6);
        EXPECT_NEAR(centre.y, 0.55 * FRAME.height, 1e-6);
    }
}

}  // namespace
}  // namespace tarvelin::synth
