#include "tarvelin/synth/camera/CameraSetup.h"

#include <algorithm>
#include <cmath>

#include "tarvelin/synth/Noise.h"

namespace tarvelin::synth {

CameraSetup CameraSetup::fromSeed(std::uint32_t seed) {
    noise::Stream random(seed, noise::Stream::CAMERA_SALT);
    CameraSetup setup;
    setup.screenSeed = random.next();

    CameraPose& pose = setup.pose;
    pose.yawDegrees = random.uniform(-YAW_LIMIT, YAW_LIMIT);
    pose.pitchDegrees = random.uniform(PITCH_MIN, PITCH_MAX);
    pose.rollDegrees = random.uniform(-ROLL_LIMIT, ROLL_LIMIT);
    pose.distance = random.uniform(4.0, 8.0);
    pose.minimapPixels = random.uniform(MIN_PIXELS, MAX_PIXELS);
    // The real sets keep the minimap's centre within about a tenth of the frame's middle.
    pose.centreX = random.uniform(0.38, 0.62);
    pose.centreY = random.uniform(0.40, 0.60);
    const double where = random.uniform(0.0, 1.0);
    pose.corner = where < 0.6   ? ScreenCorner::BOTTOM_RIGHT
                  : where < 0.8 ? ScreenCorner::BOTTOM_LEFT
                  : where < 0.9 ? ScreenCorner::TOP_RIGHT
                                : ScreenCorner::TOP_LEFT;
    pose.screenMargin = random.between(0, 20);

    // Every trait of the look sits near the harshness, give or take a fifth, so looks differ in their mix
    // and still range from mild to harsh as a whole. The ranges match the real filmed minimaps: fitting the
    // levels of a rectified filmed minimap against its clean picture (green, level' = gain·level + lift)
    // gives gains 0.65..1.15 (median 0.91) and lifts 3..63 (median 20) over the 75 real frames, and
    // 0.57..1.05 (0.85) and 4..55 (23) for the same minimaps through seeds 1..75.
    CameraLook& look = setup.look;
    const double harshness = random.uniform(0.0, 1.0);
    const auto around = [&](double mild, double harsh) {
        const double t = std::clamp(harshness + random.uniform(-0.2, 0.2), 0.0, 1.0);
        return mild + (harsh - mild) * t;
    };
    const auto eitherWay = [&](double amount) { return random.uniform(0.0, 1.0) < 0.5 ? -amount : amount; };
    look.harshness = harshness;
    look.blurSigma = around(0.5, 1.7);
    // Too little light is the harsh side of exposure; too much only brightens (and clips the brightest).
    look.exposure = random.uniform(0.0, 1.0) < 0.5 ? 1.0 - around(0.0, 0.25) : 1.0 + random.uniform(0.0, 0.5);
    look.gamma = 2.2 + eitherWay(around(0.0, 0.3));
    look.redGain = 1.0 + eitherWay(around(0.0, 0.15));
    look.blueGain = 1.0 + eitherWay(around(0.0, 0.15));
    // Light is encoded with a steep curve at black: 0.00005..0.006 of white lifts the black to about 3..25
    // levels of 255 at gamma 2.2, and a glare of 0.03 adds 52 levels to black at its centre.
    look.blackLevel = around(0.00005, 0.006);
    look.glare = around(0.0, 0.03);
    look.glareX = random.uniform(0.1, 0.9);
    look.glareY = random.uniform(0.1, 0.9);
    look.glareRadius = random.uniform(250.0, 700.0);
    look.vignette = around(0.05, 0.3);
    look.moire = around(0.003, 0.025);
    look.moirePeriod = random.uniform(9.0, 30.0);
    look.moireAngle = random.uniform(0.0, 180.0);
    look.darkNoise = around(0.8, 3.0);
    look.brightNoise = around(1.2, 4.0);
    look.jpegQuality = static_cast<std::int32_t>(std::lround(around(92.0, 80.0)));
    return setup;
}

}  // namespace tarvelin::synth
