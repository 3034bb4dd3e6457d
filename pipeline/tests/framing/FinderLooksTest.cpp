// The minimap finder on frames a virtual phone camera films off a monitor, in the looks a game's interface
// and a phone's placement can take: the frame's line in other colours or none, the minimap in the screen's
// bottom-left corner instead of the bottom-right, small and large in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/camera/VirtualCamera.h"

namespace tarvelin::pipeline {
namespace {

using synth::FrameLine;
using synth::ScreenCorner;

FramePlanes bgraPlanes(const cv::Mat& bgra) {
    FramePlanes planes;
    planes.layout = PixelLayout::BGRA;
    planes.width = bgra.cols;
    planes.height = bgra.rows;
    planes.planes[0] = {bgra.data, bgra.step[0] * static_cast<std::size_t>(bgra.rows)};
    planes.strides[0] = static_cast<std::int32_t>(bgra.step[0]);
    return planes;
}

struct LookCase {
    FrameLine line;
    std::size_t foundFloor;  // of CASES_PER_LOOK poses
    double medianCeiling;    // px, largest corner error of the found quads
};

constexpr std::uint32_t CASES_PER_LOOK = 6;

std::ostream& operator<<(std::ostream& out, const LookCase& c) {
    return out << synth::name(c.line);
}

class FinderLooks : public ::testing::TestWithParam<LookCase> {};

// Each look through the same six poses (seeds 1..6, the minimap bottom-right or bottom-left in turn, 350,
// 500 or 650 px across). The floors are what the finder reaches today, a little below: a line of any colour
// (red too, dark against the border) is found in every pose with the median corner within 2.2 to 3.2 px; a
// frame with no line only to 8.7 px (the border's edge is a weaker mark than a line).
TEST_P(FinderLooks, FindsTheMinimapWhateverItsFrame) {
    const LookCase look = GetParam();
    const veldrin::core::RgbImage minimap = synth::renderScene(synth::DemoScript::sceneAt(0));
    MinimapFinder finder;
    std::vector<double> errors;
    for (std::uint32_t seed = 1; seed <= CASES_PER_LOOK; ++seed) {
        synth::CameraSetup setup = synth::CameraSetup::fromSeed(seed);
        setup.frameLine = look.line;
        setup.pose.corner = seed % 2 == 1 ? ScreenCorner::BOTTOM_RIGHT : ScreenCorner::BOTTOM_LEFT;
        setup.pose.minimapPixels = 350.0 + 150.0 * (seed % 3);
        synth::VirtualCamera camera(setup);
        const synth::FilmedFrame frame = camera.film(minimap, 0);
        const auto found = finder.find(bgraPlanes(frame.bgra));
        if (!found) {
            std::printf("%s, seed %u: not found\n", std::string(synth::name(look.line)).c_str(), seed);
            continue;
        }
        double error = 0.0;
        const auto corners = found->quad.corners();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            error = std::max(
                error, std::hypot(corners[i].x * synth::VirtualCamera::WIDTH - camera.quadPixels()[i].x,
                                  corners[i].y * synth::VirtualCamera::HEIGHT - camera.quadPixels()[i].y));
        }
        errors.push_back(error);
        std::printf("%s, seed %u: corner error %.2f px\n", std::string(synth::name(look.line)).c_str(), seed,
                    error);
    }
    ASSERT_GE(errors.size(), look.foundFloor);
    std::sort(errors.begin(), errors.end());
    EXPECT_LE(errors[errors.size() / 2], look.medianCeiling);
}

INSTANTIATE_TEST_SUITE_P(Lines, FinderLooks,
                         ::testing::Values(LookCase{FrameLine::GOLD, 6, 2.5},
                                           LookCase{FrameLine::SILVER, 6, 2.5},
                                           LookCase{FrameLine::BLUE, 6, 3.5},
                                           LookCase{FrameLine::RED, 6, 3.5},
                                           LookCase{FrameLine::NONE, 6, 9.5}));

}  // namespace
}  // namespace tarvelin::pipeline
