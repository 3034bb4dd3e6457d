#include <gtest/gtest.h>

#include <cstdint>

#include "veldrin/core/image/Hsv.h"

namespace veldrin::core {
namespace {

TEST(Hsv, HueOfPrimariesAndGrey) {
    const struct {
        std::int32_t r, g, b;
        float hue;
    } cases[] = {
        {255, 0, 0, 0.0f},
        {0, 255, 0, 120.0f},
        {0, 0, 255, 240.0f},
        {255, 255, 0, 60.0f},   // red and green tie: the red formula
        {0, 255, 255, 180.0f},  // green and blue tie: the green formula
        {255, 0, 255, 300.0f},  // red and blue tie: the red formula, wrapped
        // Float arithmetic, division before multiplication: (0 - 1) / 255 · 60 + 360.
        {255, 0, 1, -1.0f / 255.0f * 60.0f + 360.0f},
        {10, 200, 90, (90.0f - 10.0f) / 190.0f * 60.0f + 120.0f},
        {10, 90, 200, (10.0f - 90.0f) / 190.0f * 60.0f + 240.0f},
        {128, 128, 128, -1.0f},
        {0, 0, 0, -1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hsv::hue(c.r, c.g, c.b), c.hue) << c.r << "," << c.g << "," << c.b;
    }
    EXPECT_NEAR(Hsv::hue(255, 0, 1), 359.7647f, 1e-4f);
}

TEST(Hsv, SaturationAndValue) {
    EXPECT_EQ(Hsv::saturation(0, 0, 0), 0.0f);
    EXPECT_EQ(Hsv::saturation(200, 50, 100), 150.0f / 200.0f);
    EXPECT_EQ(Hsv::saturation(7, 7, 7), 0.0f);
    EXPECT_EQ(Hsv::value(255, 10, 10), 1.0f);
    EXPECT_EQ(Hsv::value(10, 90, 20), 90.0f / 255.0f);
    EXPECT_EQ(Hsv::value(0, 0, 0), 0.0f);
}

TEST(Hsv, HueRangesMayWrapThroughZero) {
    const struct {
        float hue, from, to;
        bool inside;
    } cases[] = {
        {350, 340, 40, true},  {0, 340, 40, true},       {40, 340, 40, true}, {41, 340, 40, false},
        {339, 340, 40, false}, {-1, 0, 360, false},      {10, -20, 20, true}, {340, 340, 40, true},
        {0, 0, 360, true},     {359.9f, 0, 360, false},  // 360 normalises to 0: the range is the single hue 0
        {200, 100, 300, true}, {99.9f, 100, 300, false}, {725, 0, 40, false},  // hue itself is not normalised
        {0, 1e-10f, 10, true},  // a bound of 1e-10 vanishes when 360 is added in float
        {5, 700, 10, true},     // bounds above 360 wrap: 700 is 340
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hsv::hueInRange(c.hue, c.from, c.to), c.inside)
            << c.hue << " in " << c.from << ".." << c.to;
    }
}

}  // namespace
}  // namespace veldrin::core
