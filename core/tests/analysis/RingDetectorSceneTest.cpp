/*
 * Runs the ring detector on synthetic minimap scenes whose drawn icons are known, so each scene
 * states the expected answer. Every detection must match a drawn red icon within one pixel of
 * centre and radius, and every red icon must be found. The tests also check that background-only
 * scenes and portraits contain no pixel the reference red mask flags, that rendering depends only
 * on the seed, and that rendering into a caller's buffer gives the same pixels as a fresh render
 * and rejects a target of another size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/reference/RingDetection.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"
#include "veldrin/core/analysis/RingDetector.h"

// The synthetic minimap scenes, and the detector on them: the scene lists the answer.
namespace veldrin::core {
namespace {

using namespace tarvelin::synth;

// One detector with the default configuration, shared by all tests; detect is called through a
// const object.
const RingDetector STANDARD{RingDetectorConfig{}};

TEST(RingDetectorScene, FindsExactlyTheRedRingedIcons) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const MinimapScene scene = busyScene(seed);
        const std::vector<EnemyIcon> icons = STANDARD.detect(renderScene(scene));
        // One flag per drawn icon, set when some detection matches it, so red icons that were
        // never found can be reported afterwards.
        std::vector<bool> found(scene.icons.size(), false);
        for (const EnemyIcon& icon : icons) {
            // Pixel centres sit at i + 0.5 in both conventions, so a drawn centre compares directly.
            const auto match = std::find_if(scene.icons.begin(), scene.icons.end(), [&](const SceneIcon& s) {
                // The first drawn icon within 1 px of the detected centre and 1 px of its radius
                // wins. For example, a detection at (100.9, 120.5) with radius 13.4 matches a
                // drawn icon at (100.5, 120.5) with radius 13, because the centres are 0.4 apart
                // and the radii differ by 0.4.
                return std::hypot(icon.x - s.x, icon.y - s.y) <= 1.0 &&
                       std::abs(icon.radius - s.radius) <= 1.0;
            });
            // ASSERT rather than EXPECT, because if match is end(), the dereferences on the next
            // lines would be invalid.
            ASSERT_NE(match, scene.icons.end())
                << "seed " << seed << ": " << toString(icon) << " matches no drawn icon";
            EXPECT_EQ(match->team, Team::RED) << "seed " << seed << ": blue icon found at " << toString(icon);
            // The iterator distance gives the index of the drawn icon in found.
            found[static_cast<std::size_t>(match - scene.icons.begin())] = true;
        }
        for (std::size_t i = 0; i < scene.icons.size(); ++i) {
            // Each flag must equal redness, so a red icon left unmatched fails here.
            EXPECT_EQ(found[i], scene.icons[i].team == Team::RED)
                << "seed " << seed << ": red icon " << i << " at " << scene.icons[i].x << ", "
                << scene.icons[i].y << " radius " << scene.icons[i].radius << " not found";
        }
    }
}

TEST(RingDetectorScene, FindsTheRedIconsAtOtherSides) {
    // Two further sides; only the number of red icons is compared at these sides, not their
    // positions.
    for (const std::int32_t size : {256, 480}) {
        const MinimapScene scene = busyScene(3, size);
        const std::vector<EnemyIcon> icons = STANDARD.detect(renderScene(scene));
        const auto red = std::count_if(scene.icons.begin(), scene.icons.end(),
                                       [](const SceneIcon& s) { return s.team == Team::RED; });
        // count_if yields a signed difference type and size() an unsigned one, so the size is cast
        // before the comparison.
        EXPECT_EQ(static_cast<std::ptrdiff_t>(icons.size()), red) << size;
    }
}

TEST(RingDetectorScene, BackgroundAndFacesAreNeverRingRed) {
    for (const std::int32_t size : {256, 320, 512}) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            // Only size and seed are set on this scene.
            MinimapScene map;
            map.size = size;
            map.seed = seed;
            // The reference mask runs the plain HSV test on every pixel, so even one ring-red
            // background pixel would show up as a 1.
            const std::vector<std::uint8_t> mask = reference::redMask(RingDetectorConfig{}, renderScene(map));
            EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 0) << size << " seed " << seed;
        }
    }
    // Forty portrait seeds, checked the same way.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const std::vector<std::uint8_t> mask =
            reference::redMask(RingDetectorConfig{}, Portrait(seed).render());
        EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 0) << "portrait " << seed;
    }
}

TEST(RingDetectorScene, RenderingIsDeterministicAndSeedsDiffer) {
    const RgbImage a = renderScene(busyScene(5));
    const RgbImage b = renderScene(busyScene(5));
    const RgbImage c = renderScene(busyScene(6));
    const auto pixels = [](const RgbImage& image) {
        // Copies width·height packed values from data(), so the comparison covers every pixel,
        // alpha bits included.
        return std::vector<std::int32_t>(image.data(), image.data() + image.width() * image.height());
    };
    EXPECT_EQ(pixels(a), pixels(b));
    EXPECT_NE(pixels(a), pixels(c));

    // Portraits: same seed, same picture; different seeds, clearly different pictures (mean channel
    // distance).
    EXPECT_EQ(pixels(Portrait(11).render()), pixels(Portrait(11).render()));
    const RgbImage p = Portrait(11).render();
    const RgbImage q = Portrait(12).render();
    double distance = 0;
    // Compares the top-left 120 by 120 pixels of the two portraits.
    for (std::int32_t y = 0; y < 120; ++y) {
        for (std::int32_t x = 0; x < 120; ++x) {
            const std::int32_t u = p.get(x, y);
            const std::int32_t v = q.get(x, y);
            distance += std::abs(RgbImage::red(u) - RgbImage::red(v)) +
                        std::abs(RgbImage::green(u) - RgbImage::green(v)) +
                        std::abs(RgbImage::blue(u) - RgbImage::blue(v));
        }
    }
    // The mean absolute channel difference must exceed 10 levels, which means a total above
    // 120·120·3·10 = 432000.
    EXPECT_GT(distance / (120.0 * 120.0 * 3.0), 10.0);
}

TEST(RingDetectorScene, RendersIntoAReusedBufferOfTheSceneSize) {
    const MinimapScene scene = busyScene(2);
    std::vector<std::int32_t> buffer(320 * 320, 0);
    // The image wraps the caller's vector through a span, so the render lands in buffer itself,
    // which is then compared directly.
    RgbImage target(320, 320, std::span<std::int32_t>(buffer));
    renderScene(scene, target);
    const RgbImage fresh = renderScene(scene);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), fresh.data()));
    RgbImage smaller = RgbImage::blank(256, 256);
    // A 256 by 256 target for a scene that fills 320 by 320 must be refused with invalid_argument,
    // not drawn partially.
    EXPECT_THROW(renderScene(scene, smaller), std::invalid_argument);
}

}  // namespace
}  // namespace veldrin::core
