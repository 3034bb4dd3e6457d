#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/patch/PatchSampler.h"
#include "analysis/reference/FaceMatching.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/Patch.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {
namespace {

// A busy colour texture: three unrelated waves plus a little per-pixel hash noise, so that no channel of a
// patch is flat and nearby patches differ.
RgbImage texture(std::int32_t width, std::int32_t height, std::uint32_t seed = 1) {
    RgbImage image = RgbImage::blank(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^
                                    (static_cast<std::uint32_t>(y) * 19349663u) ^ (seed * 83492791u);
            const std::int32_t noise = static_cast<std::int32_t>(h % 31) - 15;
            const double s = seed;
            image.set(
                x, y,
                RgbImage::rgb(
                    static_cast<std::int32_t>(120 + 90 * std::sin(x * 0.21 + y * 0.13 + s)) + noise,
                    static_cast<std::int32_t>(120 + 90 * std::sin(x * 0.07 - y * 0.19 + 2 * s)) - noise,
                    static_cast<std::int32_t>(120 + 90 * std::sin((x + y) * 0.11 + 3 * s)) + noise / 2));
        }
    }
    return image;
}

RgbImage negative(const RgbImage& image) {
    RgbImage out = RgbImage::blank(image.width(), image.height());
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            const std::int32_t c = image.get(x, y);
            out.set(x, y,
                    RgbImage::rgb(255 - RgbImage::red(c), 255 - RgbImage::green(c), 255 - RgbImage::blue(c)));
        }
    }
    return out;
}

// The plain extraction (reference::extract), bit for bit.
void expectChannelsEqual(const Patch& patch, const Patch::Channels& expected) {
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < Patch::CELLS; ++i) {
            ASSERT_EQ(patch.channels()[c][i], expected[c][i]) << "channel " << c << " cell " << i;
        }
    }
}

bool allZero(const Patch& patch) {
    for (const auto& channel : patch.channels()) {
        for (const float v : channel) {
            if (v != 0.0f) {
                return false;
            }
        }
    }
    return true;
}

TEST(Patch, CellMaskKeepsTheCellsInsideTheInscribedCircle) {
    const std::vector<std::int32_t>& mask = Patch::cellMask();
    ASSERT_EQ(mask.size(), 448u);
    EXPECT_EQ(mask.front(), 9);   // row 0, column 9
    EXPECT_EQ(mask.back(), 566);  // row 23, column 14
    for (std::size_t i = 1; i < mask.size(); ++i) {
        EXPECT_LT(mask[i - 1], mask[i]);
    }
    EXPECT_EQ(&mask, &Patch::cellMask());
}

TEST(Patch, SubSamplesFollowTheCellSideWithinTwoToSix) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double radius;
        std::int32_t f;
    } cases[] = {
        {12, 2},                                   // cell 1 -> ceil 1 -> raised to 2
        {0, 2},                                    // cell 0
        {-5, 2},                                   // negative radius
        {nan, 2},                                  // NaN -> 0 -> 2
        {24, 2},                                   // cell 2
        {24.1, 3},                                 // cell just above 2 -> ceil 3
        {36, 3},    {48.5, 5}, {72, 6}, {120, 6},  // cell 10 limited to 6
        {1e300, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Patch::subSamples(c.radius), c.f) << "radius " << c.radius;
    }
}

TEST(Patch, ExtractionMatchesPlainBilinearSamplingBitForBit) {
    const RgbImage image = texture(97, 83);
    const struct {
        double cx, cy, radius;
    } cases[] = {
        {48.5, 41.5, 10.0},   // interior, f = 2
        {40.25, 37.7, 12.0},  // sub-pixel centre
        {50.0, 40.0, 36.0},   // f = 3
        {48.0, 41.0, 47.9},   // f = 4, mostly inside
        {3.2, 4.9, 9.0},      // across the top-left corner: blends towards black
        {95.1, 80.6, 14.0},   // across the bottom-right corner
        {48.5, 41.5, 120.0},  // f = 6, far past every border
        {-30.0, 20.0, 8.0},   // wholly outside: all black
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.cx << ", " << c.cy << ") radius " << c.radius);
        expectChannelsEqual(Patch::extract(image, c.cx, c.cy, c.radius),
                            reference::extract(image, c.cx, c.cy, c.radius));
    }
}

// The matcher's sampler extracts a centre and its neighbours one cell away, reusing cells whose sample
// positions coincide; every patch must still be exactly the plain one, wherever the reuse applies or not.
TEST(Patch, SharedSamplerGivesThePlainPatchAtEveryCentre) {
    const RgbImage image = texture(90, 70);
    const struct {
        double cx, cy, radius;
    } cases[] = {
        {45.5, 35.5, 11.7},   // a minimap face: f = 2
        {40.25, 33.1, 9.36},  // sub-pixel centre
        {2.5, 68.5, 10.0},    // across the border
        {45.0, 35.0, 30.0},   // f = 3, wide plane
        {45.0, 35.0, 80.0},   // too large for the plane: direct sampling
    };
    for (const auto& c : cases) {
        const double step = c.radius / 12;
        const std::array<double, 4> xs{c.cx, c.cx + step * -1, c.cx + step * 0, c.cx + step * 1};
        const std::array<double, 4> ys{c.cy, c.cy + step * -1, c.cy + step * 0, c.cy + step * 1};
        PatchSampler sampler(image, c.radius, xs, ys);
        // Centre first (before the neighbours are prepared), then every combination, some twice.
        for (const auto& [xi, yi] :
             {std::pair{0, 0}, std::pair{3, 1}, std::pair{1, 3}, std::pair{2, 2}, std::pair{0, 3},
              std::pair{3, 3}, std::pair{1, 1}, std::pair{0, 0}, std::pair{3, 1}}) {
            SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", centre " << xi << "," << yi);
            const Patch patch = sampler.extract(static_cast<std::size_t>(xi), static_cast<std::size_t>(yi));
            expectChannelsEqual(patch, reference::extract(image, xs[static_cast<std::size_t>(xi)],
                                                          ys[static_cast<std::size_t>(yi)], c.radius));
        }
    }
}

// Centres a few ulps apart sample the same pixels at fractions that differ only by rounding; the sampler
// may hand one centre's cell to the other only where the float cannot differ. On a ramp (red = column) a
// cell's mean moves with the centre, so a scan finds two such centres on either side of a float rounding
// boundary: the second patch must then be sampled afresh, not copied.
TEST(Patch, CentresApartByRoundingShareCellsOnlyWhereTheFloatsAgree) {
    RgbImage ramp = RgbImage::blank(256, 40);
    for (std::int32_t y = 0; y < ramp.height(); ++y) {
        for (std::int32_t x = 0; x < ramp.width(); ++x) {
            ramp.set(x, y, RgbImage::rgb(x, (x * 7 + y * 3) % 256, y * 5));
        }
    }
    const double radius = 10.0;
    const double cy = 20.0;
    // Red mean of the middle cell of row 12 for a centre at cx.
    const auto middleCell = [&](double cx) {
        const double cell = (radius + radius) / 24;
        std::array<double, 3> sample{};
        double sum = 0.0;
        for (std::int32_t j = 0; j < 2; ++j) {
            for (std::int32_t k = 0; k < 2; ++k) {
                ramp.sampleBilinear(cx - radius + cell * (12 + (k + 0.5) / 2),
                                    cy - radius + cell * (12 + (j + 0.5) / 2), sample, 0);
                sum += sample[0];
            }
        }
        return static_cast<float>(sum / 4);
    };
    // Near the centre where that mean is 100 + 2^-18, halfway between two floats.
    double cx = 100.0 + 0x1p-18 + radius - (radius + radius) / 24 * 12.5 + 0.5;
    for (int i = 0; i < 8; ++i) {
        cx = std::nextafter(cx, 0.0);
    }
    double across = cx;
    for (int i = 0; i < 32 && middleCell(across) == middleCell(cx); ++i) {
        across = std::nextafter(across, 1000.0);
    }
    ASSERT_NE(middleCell(across), middleCell(cx)) << "no rounding boundary within the scan";

    const std::array<double, 2> xs{cx, across};
    const std::array<double, 1> ys{cy};
    PatchSampler sampler(ramp, radius, xs, ys);
    expectChannelsEqual(sampler.extract(0, 0), reference::extract(ramp, cx, cy, radius));
    expectChannelsEqual(sampler.extract(1, 0), reference::extract(ramp, across, cy, radius));
    expectChannelsEqual(sampler.extract(0, 0), reference::extract(ramp, cx, cy, radius));
}

TEST(Patch, ChannelsAreCentredAndOfUnitLength) {
    const Patch patch = Patch::extract(texture(64, 64), 32.0, 32.0, 20.0);
    for (const auto& channel : patch.channels()) {
        double sum = 0.0;
        double squares = 0.0;
        for (const float v : channel) {
            sum += v;
            squares += static_cast<double>(v) * v;
        }
        EXPECT_NEAR(sum, 0.0, 1e-5);
        EXPECT_NEAR(squares, 1.0, 1e-5);
    }
}

TEST(Patch, FlatRegionsAndZeroRadiusGiveTheZeroPatch) {
    const RgbImage uniform(40, 40, std::vector<std::int32_t>(1600, RgbImage::rgb(200, 30, 90)));
    const Patch textured = Patch::extract(texture(40, 40), 20.0, 20.0, 12.0);
    const Patch flat = Patch::extract(uniform, 20.0, 20.0, 12.0);
    const Patch point = Patch::extract(texture(40, 40), 17.3, 21.8, 0.0);
    EXPECT_TRUE(allZero(flat));
    EXPECT_TRUE(allZero(point));
    EXPECT_TRUE(allZero(Patch()));
    EXPECT_EQ(flat.zncc(textured), 0.0);
    EXPECT_EQ(textured.zncc(flat), 0.0);
    EXPECT_EQ(point.zncc(point), 0.0);
}

TEST(Patch, ZnccIsOneWithItselfAndMinusOneWithTheNegative) {
    const RgbImage image = texture(80, 80);
    const Patch patch = Patch::extract(image, 40.5, 39.5, 18.0);
    EXPECT_NEAR(patch.zncc(patch), 1.0, 1e-6);
    EXPECT_NEAR(patch.zncc(Patch::extract(negative(image), 40.5, 39.5, 18.0)), -1.0, 1e-6);
    const Patch elsewhere = Patch::extract(texture(80, 80, 7), 40.5, 39.5, 18.0);
    EXPECT_EQ(patch.zncc(elsewhere), elsewhere.zncc(patch));
}

TEST(Patch, ZnccIgnoresAChannelShiftedOrScaledOverThePatch) {
    RgbImage image = texture(80, 80);
    RgbImage changed = RgbImage::blank(80, 80);
    for (std::int32_t y = 0; y < 80; ++y) {
        for (std::int32_t x = 0; x < 80; ++x) {
            const std::int32_t c = image.get(x, y);
            // Red halved (even values only, so the halving is exact), green lifted by a constant.
            const std::int32_t evenRed = RgbImage::red(c) & ~1;
            changed.set(x, y, RgbImage::rgb(evenRed / 2, RgbImage::green(c) + 5, RgbImage::blue(c)));
            image.set(x, y, RgbImage::rgb(evenRed, RgbImage::green(c), RgbImage::blue(c)));
        }
    }
    const Patch original = Patch::extract(image, 40.0, 40.0, 16.0);
    EXPECT_NEAR(original.zncc(Patch::extract(changed, 40.0, 40.0, 16.0)), 1.0, 1e-6);
}

TEST(ChampionTemplate, SamplesCentredDiscsAtEachZoom) {
    const RgbImage portrait = texture(120, 120, 3);
    const ChampionTemplate t = ChampionTemplate::fromIcon("Ahri", portrait, ChampionTemplate::DEFAULT_ZOOMS);
    EXPECT_EQ(t.championId, "Ahri");
    ASSERT_EQ(t.patches.size(), 3u);
    const double radii[] = {39.6, 44.4, 49.2};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.patches[i].zncc(Patch::extract(portrait, 60.0, 60.0, radii[i])), 1.0, 1e-6) << i;
    }
    EXPECT_LT(t.patches[0].zncc(t.patches[2]), 0.99);  // the zooms really differ
}

TEST(ChampionTemplate, NonSquarePortraitUsesItsCentreAndShorterSide) {
    const RgbImage wide = texture(100, 60, 5);
    const std::array<double, 1> zoom{0.5};
    const ChampionTemplate t = ChampionTemplate::fromIcon("Vi", wide, zoom);
    ASSERT_EQ(t.patches.size(), 1u);
    EXPECT_NEAR(t.patches[0].zncc(Patch::extract(wide, 50.0, 30.0, 15.0)), 1.0, 1e-6);
}

TEST(ChampionTemplate, EmptyZoomListGivesNoPatches) {
    const ChampionTemplate t = ChampionTemplate::fromIcon("Vi", texture(30, 30), std::span<const double>{});
    EXPECT_TRUE(t.patches.empty());
}

}  // namespace
}  // namespace veldrin::core
