/*
 * Renders the monitor plane once into a padded linear-light picture and answers light queries at
 * any continuous world point. The constructor maps each picture pixel's centre to world
 * coordinates. It fills that pixel from the screen bytes through the gamma table, from the bezel
 * colours, or from the room function. at() samples the picture bilinearly and falls back to room()
 * outside it.
 */
#include "MonitorWorld.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "CameraGeometry.h"
#include "tarvelin/synth/Noise.h"

namespace tarvelin::synth::camera {

namespace {

// Linear BGR light of the room and the monitor's casing: a wall of dim grey, a desk of brown wood about
// 90 screen px below the bezel (the monitor's stand), the bezel near black with a faint lip along the screen.
const cv::Vec3f WALL{0.016f, 0.017f, 0.019f};
const cv::Vec3f DESK{0.013f, 0.028f, 0.058f};
const cv::Vec3f BEZEL{0.006f, 0.006f, 0.007f};
const cv::Vec3f BEZEL_LIP{0.018f, 0.018f, 0.020f};
constexpr double DESK_TOP = SCREEN_HEIGHT + BEZEL_BOTTOM + 90.0;
constexpr std::uint32_t ROOM_SEED = 0x5EED0001u;

// Built once at static initialisation, so screenLight is a lookup; its value must lie in 0..255.
const std::array<float, 256> SCREEN_LIGHT = [] {
    std::array<float, 256> table{};
    for (int v = 0; v < 256; ++v) {
        table[static_cast<std::size_t>(v)] = static_cast<float>(std::pow(v / 255.0, 2.2));
    }
    return table;
}();

// The bezel reaches BEZEL_SIDE left, right and above the screen, and BEZEL_BOTTOM below it.
bool onMonitor(double x, double y) {
    return x >= -BEZEL_SIDE && x < SCREEN_WIDTH + BEZEL_SIDE && y >= -BEZEL_SIDE &&
           y < SCREEN_HEIGHT + BEZEL_BOTTOM;
}

}  // namespace

bool MonitorWorld::onScreen(double x, double y) {
    return x >= 0.0 && x < SCREEN_WIDTH && y >= 0.0 && y < SCREEN_HEIGHT;
}

float MonitorWorld::screenLight(int value) {
    return SCREEN_LIGHT[static_cast<std::size_t>(value)];
}

cv::Vec3f MonitorWorld::room(double x, double y) {
    if (y >= DESK_TOP) {
        // Wood: long streaks along the desk's edge, and a shadow that fades away from the monitor.
        const double grain = 0.8 + 0.4 * noise::value(ROOM_SEED, x * 0.15, y * 3.0, 60.0);
        // 0.6 at the desk's edge, rising to 1 from 200 px below it.
        const double shadow = 0.6 + 0.4 * std::min(1.0, (y - DESK_TOP) / 200.0);
        return DESK * static_cast<float>(grain * shadow);
    }
    return WALL * static_cast<float>(0.7 + 0.6 * noise::value(ROOM_SEED + 1, x, y, 500.0));
}

MonitorWorld::MonitorWorld(const cv::Mat& screen)
    : picture_(SCREEN_HEIGHT + 2 * PAD, SCREEN_WIDTH + 2 * PAD, CV_32FC3) {
    for (int j = 0; j < picture_.rows; ++j) {
        auto* row = picture_.ptr<cv::Vec3f>(j);
        const int sy = j - PAD;
        for (int i = 0; i < picture_.cols; ++i) {
            const int sx = i - PAD;
            const double x = sx + 0.5;
            const double y = sy + 0.5;
            // Tested at the pixel's centre: picture pixel i covers world x from i − PAD to i − PAD
            // + 1.
            if (onScreen(x, y)) {
                const cv::Vec3b& v = screen.at<cv::Vec3b>(sy, sx);
                row[i] = {screenLight(v[0]), screenLight(v[1]), screenLight(v[2])};
            } else if (onMonitor(x, y)) {
                // A 2 px ring of bezel next to the screen.
                const bool lip = x >= -2 && x < SCREEN_WIDTH + 2 && y >= -2 && y < SCREEN_HEIGHT + 2;
                row[i] = lip ? BEZEL_LIP : BEZEL;
            } else {
                row[i] = room(x, y);
            }
        }
    }
}

cv::Vec3f MonitorWorld::at(double x, double y) const {
    // Subtracting 0.5 puts pixel centres on whole indices; world x = 0.5 gives u = PAD, exactly
    // picture pixel PAD.
    const double u = x + PAD - 0.5;
    const double v = y + PAD - 0.5;
    // The upper bound keeps i + 1 and j + 1 inside the picture. The negated form also sends NaN
    // coordinates to room.
    if (!(u >= 0.0 && v >= 0.0 && u < picture_.cols - 1 && v < picture_.rows - 1)) {
        return room(x, y);
    }
    const int i = static_cast<int>(u);
    const int j = static_cast<int>(v);
    const auto fx = static_cast<float>(u - i);
    const auto fy = static_cast<float>(v - j);
    const auto* top = picture_.ptr<cv::Vec3f>(j) + i;
    const auto* bottom = picture_.ptr<cv::Vec3f>(j + 1) + i;
    return (top[0] * (1.0f - fx) + top[1] * fx) * (1.0f - fy) +
           (bottom[0] * (1.0f - fx) + bottom[1] * fx) * fy;
}

}  // namespace tarvelin::synth::camera
