#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "veldrin/core/analysis/Analysis.h"
#include "veldrin/core/analysis/MinimapAnalyzer.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {
namespace {

constexpr std::int32_t SIZE = 320;
const std::int32_t GROUND = RgbImage::rgb(35, 60, 45);
const std::int32_t RING = RgbImage::rgb(225, 30, 35);
const std::pair<double, double> STANDARD_RANGE{0.034, 0.052};

RgbImage ground() {
    return RgbImage(SIZE, SIZE, std::vector<std::int32_t>(SIZE * SIZE, GROUND));
}

// `count` (up to 8) clean rings of radius r on a dark map, 2 px wide, or filled discs when `filled`.
RgbImage rings(std::int32_t count, std::int32_t r, bool filled = false) {
    RgbImage image = ground();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t cx = 40 + 80 * (i % 4);
        const std::int32_t cy = 80 + 160 * (i / 4);
        for (std::int32_t y = cy - r - 2; y <= cy + r + 2; ++y) {
            for (std::int32_t x = cx - r - 2; x <= cx + r + 2; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                if (std::abs(d - r) <= 1.0 || (filled && d < r)) {
                    image.set(x, y, RING);
                }
            }
        }
    }
    return image;
}

// Adds a clean ring of radius r around (cx, cy), 2 px wide, over an empty interior.
void addRing(RgbImage& image, std::int32_t cx, std::int32_t cy, std::int32_t r) {
    for (std::int32_t y = cy - r - 2; y <= cy + r + 2; ++y) {
        for (std::int32_t x = cx - r - 2; x <= cx + r + 2; ++x) {
            if (std::abs(std::hypot(x - cx, y - cy) - r) <= 1.0) {
                image.set(x, y, RING);
            }
        }
    }
}

// Feeds frames 1..k, the k-th being `last` and the others empty maps; returns the last frame's analysis.
Analysis runUntil(MinimapAnalyzer& analyzer, std::int32_t k, const RgbImage& last) {
    const RgbImage empty = ground();
    for (std::int32_t frame = 1; frame < k; ++frame) {
        analyzer.analyzeMinimap(empty);
    }
    return analyzer.analyzeMinimap(last);
}

void expectRangeAround(const std::pair<double, double>& range, double radiusPx) {
    const double median = radiusPx / SIZE;
    // A ring's measured radius may be off its drawn one by half a pixel.
    const double halfPixel = 0.5 / SIZE;
    EXPECT_NEAR(range.first, median * 0.8, halfPixel * 0.8);
    EXPECT_NEAR(range.second, median * 1.2, halfPixel * 1.2);
    EXPECT_NEAR(range.first / 0.8, range.second / 1.2, 1e-12);  // both from the same median
}

TEST(MinimapAnalyzerCalibration, RunsOnEveryThirdFrameUpToThirtyThenEveryFifteenth) {
    const RgbImage big = rings(8, 20);  // 0.0625 of the side: 45 % above the standard range's middle
    const struct {
        std::int32_t frame;
        bool calibrates;
    } cases[] = {{1, false},  {2, false},  {3, true},  {4, false},  {29, false}, {30, true},
                 {33, false}, {44, false}, {45, true}, {50, false}, {60, true}};
    for (const auto& c : cases) {
        MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
        runUntil(analyzer, c.frame, big);
        if (c.calibrates) {
            expectRangeAround(analyzer.radiusRange(), 20.0);
        } else {
            EXPECT_EQ(analyzer.radiusRange(), STANDARD_RANGE) << "frame " << c.frame;
        }
    }
}

TEST(MinimapAnalyzerCalibration, CalibratedRangeIsUsedFromTheNextFrame) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    const RgbImage big = rings(8, 20);
    const Analysis calibrating = runUntil(analyzer, 3, big);
    for (const ScoredIcon& scored : calibrating.enemies) {
        EXPECT_LE(scored.icon.radius, 16.0);  // the standard range cannot measure these rings
    }
    const Analysis next = analyzer.analyzeMinimap(big);
    ASSERT_EQ(next.enemies.size(), 8u);
    for (const ScoredIcon& scored : next.enemies) {
        EXPECT_NEAR(scored.icon.radius, 20.0, 1.0);
    }
}

TEST(MinimapAnalyzerCalibration, NeedsEightThinRings) {
    {
        // Seven rings per calibration: 7 collected at frame 3 are not enough, 14 at frame 6 are.
        MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
        const RgbImage seven = rings(7, 20);
        for (std::int32_t frame = 1; frame <= 5; ++frame) {
            analyzer.analyzeMinimap(seven);
        }
        EXPECT_EQ(analyzer.radiusRange(), STANDARD_RANGE);
        analyzer.analyzeMinimap(seven);
        expectRangeAround(analyzer.radiusRange(), 20.0);
    }
    {
        // Filled red discs are strong but not thin: never collected.
        MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
        const RgbImage discs = rings(8, 20, true);
        for (std::int32_t frame = 1; frame <= 30; ++frame) {
            analyzer.analyzeMinimap(discs);
        }
        EXPECT_EQ(analyzer.radiusRange(), STANDARD_RANGE);
    }
}

TEST(MinimapAnalyzerCalibration, SmallDriftFromTheRangeMiddleKeepsTheDetector) {
    // 13 px is 0.0406 of the side, within 15 % of the standard middle 0.043.
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    const RgbImage usual = rings(8, 13);
    for (std::int32_t frame = 1; frame <= 30; ++frame) {
        analyzer.analyzeMinimap(usual);
    }
    EXPECT_EQ(analyzer.radiusRange(), STANDARD_RANGE);
}

TEST(MinimapAnalyzerCalibration, HistoryKeepsTheNewestFortyRadii) {
    // Frames 1..15 collect 5 × 8 = 40 radii of 13 px (no change: within 15 % of the middle). From frame 16
    // on the rings measure 20 px. With the newest 40 kept, frame 24 holds 24 large and 16 small radii, so the
    // upper median (element 20) is large; a history that grew past 40 would still hold a small median.
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    const RgbImage usual = rings(8, 13);
    const RgbImage big = rings(8, 20);
    for (std::int32_t frame = 1; frame <= 21; ++frame) {
        analyzer.analyzeMinimap(frame <= 15 ? usual : big);
    }
    EXPECT_EQ(analyzer.radiusRange(), STANDARD_RANGE);  // 16 large of 40: the median is still small
    for (std::int32_t frame = 22; frame <= 24; ++frame) {
        analyzer.analyzeMinimap(big);
    }
    expectRangeAround(analyzer.radiusRange(), 20.0);
}

TEST(MinimapAnalyzerCalibration, FollowsIconsThatShrinkFromSixteenToTwelvePixels) {
    // Icons of 16 px (0.05 of the side) move the range at frame 3. From frame 31 they measure 12 px: the
    // newest 40 radii hold 8 more of them at every calibration (45, 60, 75), and at frame 75 they are 24 of
    // 40, the upper median is 0.0375, a quarter below the middle, and the range follows.
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    const RgbImage large = rings(8, 16);
    const RgbImage small = rings(8, 12);
    for (std::int32_t frame = 1; frame <= 74; ++frame) {
        analyzer.analyzeMinimap(frame <= 30 ? large : small);
        if (frame >= 3) {
            expectRangeAround(analyzer.radiusRange(), 16.0);
        }
    }
    analyzer.analyzeMinimap(small);
    expectRangeAround(analyzer.radiusRange(), 12.0);
    const Analysis next = analyzer.analyzeMinimap(small);
    ASSERT_EQ(next.enemies.size(), 8u);
    for (const ScoredIcon& scored : next.enemies) {
        EXPECT_NEAR(scored.icon.radius, 12.0, 1.0);
    }
}

TEST(MinimapAnalyzerCalibration, RingsSmallerThanAnyIconAreNotCollected) {
    // Eight rings per frame of each radius: from 10 px (0.031 of the side, the smallest icons of real
    // minimaps) up they teach the range; at 9 px and below (the base's structures, camera noise) never.
    const struct {
        std::int32_t radius;
        bool collected;
    } cases[] = {{8, false}, {9, false}, {10, true}, {11, true}};
    for (const auto& c : cases) {
        MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
        const RgbImage frame = rings(8, c.radius);
        for (std::int32_t k = 1; k <= 30; ++k) {
            analyzer.analyzeMinimap(frame);
        }
        if (c.collected) {
            expectRangeAround(analyzer.radiusRange(), c.radius);
        } else {
            EXPECT_EQ(analyzer.radiusRange(), STANDARD_RANGE) << "radius " << c.radius;
        }
    }
}

TEST(MinimapAnalyzerCalibration, BaseStructuresNeverPullTheRangeAwayFromTheIcons) {
    // A red base's four structures show as clean 8-px rings on every frame, beside two champion icons of
    // 15 px: collected together, the structures would make the median and move the range to 6..10 px, where
    // no icon is. The icons alone keep the range where it is, and both icons stay found all match long.
    RgbImage frame = ground();
    for (const auto& [x, y] : {std::pair{292, 76}, {244, 28}, {252, 68}, {284, 36}}) {
        addRing(frame, x, y, 8);
    }
    addRing(frame, 60, 200, 15);
    addRing(frame, 160, 150, 15);
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    for (std::int32_t k = 1; k <= 90; ++k) {
        const Analysis analysis = analyzer.analyzeMinimap(frame);
        ASSERT_EQ(analysis.enemies.size(), 2u) << "frame " << k;
    }
    EXPECT_EQ(analyzer.radiusRange(), STANDARD_RANGE);
}

}  // namespace
}  // namespace veldrin::core
