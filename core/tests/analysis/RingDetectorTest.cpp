#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/RingDetectorFixtures.h"
#include "analysis/colour/RedTable.h"
#include "analysis/reference/RingDetection.h"
#include "analysis/ring/RingDetectorPasses.h"
#include "veldrin/core/analysis/RingDetector.h"
#include "veldrin/core/image/Hsv.h"

namespace veldrin::core {
namespace {

using ring_fixtures::Band;
using ring_fixtures::withBands;

const RingDetector STANDARD{RingDetectorConfig{}};

TEST(RingDetector, ConfigDefaultsAndTextForm) {
    EXPECT_EQ(toString(RingDetectorConfig{}),
              "RingDetectorConfig(hueFrom=340.0, hueTo=40.0, minSaturation=0.3529412, minValue=0.3137255, "
              "minRadiusFrac=0.034, maxRadiusFrac=0.052, minCoverage=0.6, angles=48)");
    RingDetectorConfig wide;
    wide.minCoverage = 0.95;
    EXPECT_FALSE(wide == RingDetectorConfig{});
    EXPECT_EQ(toString(EnemyIcon{100.5, 120.5, 13.0, 1.0, 0.75}),
              "EnemyIcon(x=100.5, y=120.5, radius=13.0, coverage=1.0, thinness=0.75)");
}

TEST(RingDetector, RadiusRangeScalesWithTheSide) {
    struct Case {
        RingDetectorConfig config;
        std::int32_t n;
        RadiusRange expected;
    };
    RingDetectorConfig nan;
    nan.minRadiusFrac = std::nan("");
    nan.maxRadiusFrac = std::nan("");
    RingDetectorConfig huge;
    huge.maxRadiusFrac = 1e12;
    const std::vector<Case> cases{
        {{}, 320, {11, 16}},
        {{}, 640, {22, 33}},
        {{}, 50, {3, 2}},  // empty: ceil(1.7) = 2 is raised to the least radius 3, floor(2.6) = 2
        {{}, 58, {3, 3}},
        {nan, 320, {3, 0}},  // NaN converts to 0
        {huge, 320, {11, 2147483647}},
    };
    for (const Case& c : cases) {
        const RadiusRange range = RingDetector(c.config).radiusRange(c.n);
        EXPECT_EQ(range, c.expected) << c.n << " " << toString(c.config);
    }
    EXPECT_TRUE((RadiusRange{3, 2}).empty());
    EXPECT_FALSE((RadiusRange{3, 3}).empty());
}

// Every colour of a coarse RGB lattice plus the hue, saturation and value boundaries, against the Hsv
// helpers.
RgbImage colourChart() {
    std::vector<std::int32_t> colours;
    for (std::int32_t r = 0; r < 256; r += 15) {
        for (std::int32_t g = 0; g < 256; g += 15) {
            for (std::int32_t b = 0; b < 256; b += 15) {
                colours.push_back(RgbImage::rgb(r, g, b));
            }
        }
    }
    // Hue exactly 40 (255, 170, 0) and just past it; hue 340 (255, 0, 85) and just before it; saturation
    // 90/255 at value 1 (255, 165, 165) and just below; value 80/255 (80, 0, 0) and 79.
    for (const std::int32_t c :
         {0xFFAA00, 0xFFAB00, 0xFF0055, 0xFF0056, 0xFFA5A5, 0xFFA6A6, 0x500000, 0x4F0000}) {
        colours.push_back(static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(c)));
    }
    const auto width = static_cast<std::int32_t>(colours.size());
    return RgbImage(width, 1, colours);
}

// The detector decides pixels with a precomputed table of the red colours (and its colour bounds); both must
// answer as the HSV test, alpha ignored.
TEST(RingDetector, RedTableIsTheHsvTestAndIgnoresAlpha) {
    RingDetectorConfig plain;  // a range that does not wrap, with bounds outside 0..360
    plain.hueFrom = 370.0f;
    plain.hueTo = 60.0f;
    plain.minSaturation = 0.0f;
    plain.minValue = 0.5f;
    RingDetectorConfig negative;
    negative.hueFrom = -20.0f;
    negative.hueTo = 20.0f;
    const RgbImage chart = colourChart();
    for (const RingDetectorConfig& config : {RingDetectorConfig{}, plain, negative}) {
        const RedTable table(config);
        const std::vector<std::uint8_t> expected = reference::redMask(config, chart);
        for (std::int32_t x = 0; x < chart.width(); ++x) {
            const std::int32_t c = chart.get(x, 0);
            const bool red = expected[static_cast<std::size_t>(x)] != 0;
            ASSERT_EQ(table.isRed(c), red) << toString(config) << " colour " << std::hex << c;
            ASSERT_EQ(table.isRed(c & 0x00FFFFFF), red) << "transparent " << std::hex << c;
            ASSERT_EQ(table.isRed((c & 0x00FFFFFF) | 0x80000000), red)
                << "half transparent " << std::hex << c;
        }
    }
    const std::vector<std::uint8_t> mask = reference::redMask(RingDetectorConfig{}, chart);
    const std::vector<std::uint8_t> boundaries(mask.end() - 8, mask.end());
    EXPECT_EQ(boundaries, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(RingDetector, ThinRingGivesOneFullThinIcon) {
    const RgbImage image = withBands(320, 320, {{100.5, 120.5, 12.0, 14.0}});
    const std::vector<EnemyIcon> icons = STANDARD.detect(image);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].coverage, 1.0);
    EXPECT_EQ(icons[0].thinness, 1.0);
    EXPECT_NEAR(icons[0].x, 100.5, 1.0);
    EXPECT_NEAR(icons[0].y, 120.5, 1.0);
    EXPECT_GE(icons[0].radius, 12.0);
    EXPECT_LE(icons[0].radius, 14.0);
}

TEST(RingDetector, NothingRedNothingFound) {
    RgbImage image = RgbImage::blank(320, 320);
    ring_fixtures::paint(image, {{160.5, 160.5, 12.0, 14.0}}, RgbImage::rgb(40, 120, 230));  // a blue ring
    EXPECT_TRUE(STANDARD.detect(image).empty());
    EXPECT_TRUE(STANDARD.detect(RgbImage::blank(320, 320)).empty());
}

TEST(RingDetector, FilledDiscIsNotThinAndSortsAfterARing) {
    const RgbImage disc = withBands(320, 320, {{100.5, 120.5, 0.0, 14.0}});
    const std::vector<EnemyIcon> alone = STANDARD.detect(disc);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].thinness, 0.0);

    // The disc comes first in scan order, the ring second; both are complete, so thinness decides.
    const RgbImage both = withBands(320, 320, {{100.5, 60.5, 0.0, 14.0}, {200.5, 220.5, 12.0, 14.0}});
    const std::vector<EnemyIcon> icons = STANDARD.detect(both);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].coverage, icons[1].coverage);
    EXPECT_NEAR(icons[0].x, 200.5, 1.0);
    EXPECT_EQ(icons[0].thinness, 1.0);
    EXPECT_NEAR(icons[1].x, 100.5, 1.0);
    EXPECT_EQ(icons[1].thinness, 0.0);
}

TEST(RingDetector, ThickRingAveragesItsEquallyGoodCandidates) {
    // Several radii fit a 4-px-wide band with a clear inside, at several centres: all score 1.5, and the icon
    // is their mean, with a radius between the tied ones.
    const RgbImage image = withBands(320, 320, {{160.5, 160.5, 11.0, 15.0}});
    const std::vector<EnemyIcon> icons = STANDARD.detect(image);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_NEAR(icons[0].x, 160.5, 1.0);
    EXPECT_NEAR(icons[0].y, 160.5, 1.0);
    EXPECT_GT(icons[0].radius, 12.0);
    EXPECT_LT(icons[0].radius, 14.0);
    EXPECT_NE(icons[0].radius, std::floor(icons[0].radius));  // a mean of several radii
    EXPECT_EQ(icons[0].coverage, 1.0);
    EXPECT_EQ(icons[0].thinness, 1.0);
    EXPECT_EQ(icons, reference::detect(RingDetectorConfig{}, image));
}

TEST(RingDetector, OrdersByCoverageThenThinnessKeepingEqualIconsInPlace) {
    // x numbers the icons in their original order.
    std::vector<EnemyIcon> icons{{1, 0, 13, 0.8, 0.5}, {2, 0, 13, 1.0, 0.2},  {3, 0, 13, 0.8, 0.9},
                                 {4, 0, 13, 0.8, 0.5}, {5, 0, 13, -0.0, 0.0}, {6, 0, 13, 0.0, 0.0}};
    ring_passes::sortIcons(icons);
    std::vector<double> order;
    for (const EnemyIcon& icon : icons) {
        order.push_back(icon.x);
    }
    // In the total order of doubles 0.0 comes after -0.0, so descending puts it first.
    EXPECT_EQ(order, (std::vector<double>{2, 3, 1, 4, 6, 5}));
}

TEST(RingDetector, SuppressesIconsCloserThanNineTenthsOfTheLargerRadius) {
    struct Case {
        EnemyIcon second;
        std::size_t kept;
    };
    const EnemyIcon first{100.5, 100.5, 15.0, 1.0, 1.0};
    const std::vector<Case> cases{
        {{114.0, 100.5, 15.0, 0.9, 1.0}, 2},  // exactly 0.9 · 15 = 13.5 apart: both stay
        {{113.9, 100.5, 15.0, 0.9, 1.0}, 1},
        {{100.5, 113.9, 10.0, 0.9, 1.0}, 1},  // the larger radius of the two counts, kept or not
        {{109.5, 109.5, 15.0, 0.9, 1.0}, 1},  // 12.7 apart along the diagonal
        {{110.5, 110.5, 15.0, 0.9, 1.0}, 2},  // 14.1 apart
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ring_passes::suppressOverlaps({first, c.second}).size(), c.kept) << toString(c.second);
    }
    EnemyIcon small = first;
    small.radius = 10.0;
    EXPECT_EQ(ring_passes::suppressOverlaps({small, {100.5, 113.9, 15.0, 0.9, 1.0}}).size(), 1u);
    // Suppression compares with kept icons only: C overlaps B, which A removed, so C stays.
    const std::vector<EnemyIcon> chain =
        ring_passes::suppressOverlaps({first, {112.5, 100.5, 15.0, 0.9, 1}, {124.5, 100.5, 15.0, 0.8, 1}});
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1].x, 124.5);
}

TEST(RingDetector, RingCutByTheBorderCountsOnlyItsVisibleAngles) {
    // Centred 6 px from the left edge, about two thirds of the ring lies inside the image.
    const RgbImage image = withBands(320, 320, {{6.5, 160.5, 12.0, 14.0}});
    const std::vector<EnemyIcon> icons = STANDARD.detect(image);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_GE(icons[0].coverage, 0.6);
    EXPECT_LT(icons[0].coverage, 0.8);
    // Angles pointing out of the image neither hit nor count as thin.
    EXPECT_EQ(icons[0].thinness, icons[0].coverage);
    EXPECT_EQ(icons, reference::detect(RingDetectorConfig{}, image));
}

TEST(RingDetector, RejectsNonSquareImagesAndNegativeAngles) {
    try {
        STANDARD.detect(RgbImage::blank(320, 200));
        FAIL() << "a 320x200 image was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "El minimapa debe venir rectificado (cuadrado)");
    }
    RingDetectorConfig negative;
    negative.angles = -1;
    const RgbImage ring = withBands(320, 320, {{100.5, 120.5, 12.0, 14.0}});
    try {
        RingDetector(negative).detect(ring);
        FAIL() << "negative angles were accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Failed requirement.");
    }
    // No radius fits a 50-px image, so no probe is built and nothing fails.
    EXPECT_TRUE(RingDetector(negative).detect(RgbImage::blank(50, 50)).empty());
}

TEST(RingDetector, DegenerateConfigurationsFindNothing) {
    const RgbImage ring = withBands(320, 320, {{100.5, 120.5, 12.0, 14.0}});
    RingDetectorConfig noAngles;
    noAngles.angles = 0;
    RingDetectorConfig nanCoverage;
    nanCoverage.minCoverage = std::nan("");
    RingDetectorConfig unreachable;  // coverage above 1.1 leaves no coarse peak
    unreachable.minCoverage = 1.2;
    RingDetectorConfig noRadius;  // "zero radii": the range 3..0 is empty
    noRadius.minRadiusFrac = 0.0;
    noRadius.maxRadiusFrac = 0.0;
    for (const RingDetectorConfig& config : {noAngles, nanCoverage, unreachable, noRadius}) {
        EXPECT_TRUE(RingDetector(config).detect(ring).empty()) << toString(config);
        EXPECT_EQ(reference::detect(config, ring).size(), 0u) << toString(config);
    }
    // Small images: no radius fits 57 px; at 58 px radius 3 is searched.
    EXPECT_TRUE(STANDARD.detect(withBands(57, 57, {{28.5, 28.5, 2.0, 4.0}})).empty());
    const RgbImage tiny = withBands(58, 58, {{28.5, 28.5, 2.0, 4.0}});
    EXPECT_EQ(STANDARD.detect(tiny), reference::detect(RingDetectorConfig{}, tiny));
}

}  // namespace
}  // namespace veldrin::core
