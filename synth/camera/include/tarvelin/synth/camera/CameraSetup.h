#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <tuple>

#include "veldrin/core/common/ValueRecord.h"

namespace tarvelin::synth {

// Where the game draws its minimap on the screen.
enum class ScreenCorner : std::uint8_t { BOTTOM_RIGHT, BOTTOM_LEFT, TOP_RIGHT, TOP_LEFT };

inline constexpr std::array<std::string_view, 4> SCREEN_CORNER_NAMES{"BOTTOM_RIGHT", "BOTTOM_LEFT",
                                                                     "TOP_RIGHT", "TOP_LEFT"};
inline std::string_view name(ScreenCorner corner) {
    return SCREEN_CORNER_NAMES.at(static_cast<std::size_t>(corner));
}

// The colour of the line the game draws in the minimap's frame, or none (a plain dark border).
enum class FrameLine : std::uint8_t { GOLD, SILVER, BLUE, RED, NONE };

inline constexpr std::array<std::string_view, 5> FRAME_LINE_NAMES{"GOLD", "SILVER", "BLUE", "RED", "NONE"};
inline std::string_view name(FrameLine line) {
    return FRAME_LINE_NAMES.at(static_cast<std::size_t>(line));
}

// How a phone on a stand sees the monitor: fixed for a whole sequence.
//
// The monitor is a plane; the camera looks at the minimap's centre from `distance` minimap sides away, along
// a direction turned `yawDegrees` about the vertical (positive: the camera stands to the right of the
// screen's normal, so the minimap's right edge is the nearer and longer one) and `pitchDegrees` about the
// horizontal (positive: the camera sits below, looking up, so the bottom edge is the longer one), then
// rolled about its own axis. The focal length is what makes the minimap's four sides average
// `minimapPixels` frame pixels, and the picture is shifted so that the minimap's centre lands at (centreX,
// centreY), fractions of the frame.
struct CameraPose {
    double yawDegrees = 0.0;
    double pitchDegrees = 0.0;
    double rollDegrees = 0.0;
    double distance = 6.0;         // camera to the minimap's centre, in minimap sides
    double minimapPixels = 500.0;  // mean side of the minimap's quad in the frame, px
    double centreX = 0.5;          // the minimap's centre in the frame, fractions of width and height
    double centreY = 0.5;
    ScreenCorner corner = ScreenCorner::BOTTOM_RIGHT;
    std::int32_t screenMargin = 8;  // screen pixels between the minimap and the screen's edges

    static constexpr std::string_view RECORD_NAME = "CameraPose";
    static constexpr std::array<std::string_view, 9> FIELD_NAMES{
        "yawDegrees", "pitchDegrees", "rollDegrees", "distance",    "minimapPixels",
        "centreX",    "centreY",      "corner",      "screenMargin"};
    auto fields() const {
        return std::tie(yawDegrees, pitchDegrees, rollDegrees, distance, minimapPixels, centreX, centreY,
                        corner, screenMargin);
    }
};

// What the camera and its processing do to the light, mild to harsh. Light is linear, 0..1 of the monitor's
// white; the screen's pixels are taken as gamma-2.2 values.
struct CameraLook {
    double harshness = 0.0;      // 0 mild .. 1 harsh: where the values below were drawn between the two
    double blurSigma = 0.0;      // defocus, Gaussian sigma in frame px; 0: sharp
    double exposure = 1.0;       // multiplies the light
    double gamma = 2.2;          // the camera's encoding gamma; 2.2 gives the screen's own tones back
    double redGain = 1.0;        // white balance: red and blue against green
    double blueGain = 1.0;       //
    double blackLevel = 0.0;     // light added everywhere (lens flare, the monitor's grey black)
    double glare = 0.0;          // peak light of a broad reflection on the screen
    double glareX = 0.5;         // its centre, fractions of the frame
    double glareY = 0.5;         //
    double glareRadius = 400.0;  // its Gaussian sigma, frame px
    double vignette = 0.0;       // fraction of light lost in the frame's corners
    double moire = 0.0;          // amplitude of the screen grid's beat with the sensor, fraction of the light
    double moirePeriod = 16.0;   // its period on the screen, screen px
    double moireAngle = 0.0;     // its direction, degrees
    double darkNoise = 0.0;      // noise left by the phone's processing on black, levels (standard deviation)
    double brightNoise = 0.0;    // the same on white; linear in the level in between
    std::optional<std::int32_t> jpegQuality;  // the JPEG round trip (4:2:0); absent: the frame is not encoded

    // No blur, light, noise or compression: the screen exactly as the perspective warp shows it.
    static CameraLook clean() { return {}; }

    static constexpr std::string_view RECORD_NAME = "CameraLook";
    static constexpr std::array<std::string_view, 18> FIELD_NAMES{
        "harshness",  "blurSigma",   "exposure",   "gamma",     "redGain",     "blueGain",
        "blackLevel", "glare",       "glareX",     "glareY",    "glareRadius", "vignette",
        "moire",      "moirePeriod", "moireAngle", "darkNoise", "brightNoise", "jpegQuality"};
    auto fields() const {
        return std::tie(harshness, blurSigma, exposure, gamma, redGain, blueGain, blackLevel, glare, glareX,
                        glareY, glareRadius, vignette, moire, moirePeriod, moireAngle, darkNoise, brightNoise,
                        jpegQuality);
    }
};

struct CameraSetup {
    CameraPose pose;
    CameraLook look;
    std::uint32_t screenSeed = 1;  // the game around the minimap: its world's colours and its panels
    FrameLine frameLine = FrameLine::GOLD;

    // Pose and look drawn from a seed, over what the real filmed sets cover:
    //   yaw ±YAW_LIMIT, pitch PITCH_MIN..PITCH_MAX, roll ±ROLL_LIMIT degrees; the minimap MIN_PIXELS..
    //   MAX_PIXELS across, its centre in the middle part of the frame, in the screen's bottom-right corner
    //   more often than elsewhere; the camera 4..8 minimap sides away;
    //   a harshness 0..1 and, around it, defocus 0.5..1.7 px, exposure ×0.75..×1.5, gamma 1.9..2.5, white
    //   balance ±15 %, black level, glare, vignette and moiré from faint to strong, noise 0.8..3 levels on
    //   black and 1.2..4 on white, JPEG quality 92..80.
    // The frame's line stays GOLD. Deterministic in the seed.
    static CameraSetup fromSeed(std::uint32_t seed);

    static constexpr double YAW_LIMIT = 22.0;
    static constexpr double PITCH_MIN = -15.0;
    static constexpr double PITCH_MAX = 23.0;
    static constexpr double ROLL_LIMIT = 3.0;
    static constexpr double MIN_PIXELS = 300.0;
    static constexpr double MAX_PIXELS = 700.0;

    static constexpr std::string_view RECORD_NAME = "CameraSetup";
    static constexpr std::array<std::string_view, 4> FIELD_NAMES{"pose", "look", "screenSeed", "frameLine"};
    auto fields() const { return std::tie(pose, look, screenSeed, frameLine); }
};

inline bool operator==(const CameraPose& a, const CameraPose& b) {
    return veldrin::core::record::recordEquals(a, b);
}
inline bool operator==(const CameraLook& a, const CameraLook& b) {
    return veldrin::core::record::recordEquals(a, b);
}
inline bool operator==(const CameraSetup& a, const CameraSetup& b) {
    return veldrin::core::record::recordEquals(a, b);
}
inline std::ostream& operator<<(std::ostream& out, const CameraPose& p) {
    return out << veldrin::core::toString(p);
}
inline std::ostream& operator<<(std::ostream& out, const CameraLook& l) {
    return out << veldrin::core::toString(l);
}
inline std::ostream& operator<<(std::ostream& out, const CameraSetup& s) {
    return out << veldrin::core::toString(s);
}

}  // namespace tarvelin::synth
