/*
 * Tests FrameRotation, which maps points between a raw frame and its upright view at quarter-turn
 * angles, together with Warp, which resamples a quad of the raw frame into a square. Each test
 * builds a FrameRotation from the raw width, raw height and an angle in degrees. It then checks
 * rawToUpright and uprightToRaw against hand-worked points and against each other, and checks the
 * corner order of quads mapped from normalised upright space. The warp test checks that warping
 * the raw quad of the whole upright square reproduces the pixels uprightToRaw points to, and
 * angles other than 0, 90, 180 and 270 must throw std::invalid_argument with a fixed message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "veldrin/core/geometry/FrameRotation.h"
#include "veldrin/core/geometry/Warp.h"

namespace veldrin::core {
namespace {

// At 90 and 270 the upright width and height are the raw height and width swapped. At 90, raw (10,
// 20) becomes (1080 - 20, 10) = (1060, 10) and the raw origin becomes (1080, 0). At 180, (10, 20)
// becomes (1920 - 10, 1080 - 20) = (1910, 1060), and at 270 it becomes (20, 1920 - 10) = (20,
// 1910).
TEST(FrameRotation, ConvertsKnownPointsForEachAngle) {
    const struct {
        std::int32_t degrees;
        std::int32_t uprightWidth, uprightHeight;
        Point raw, upright;
    } cases[] = {
        {0, 1920, 1080, {10, 20}, {10, 20}},    {90, 1080, 1920, {0, 0}, {1080, 0}},
        {90, 1080, 1920, {10, 20}, {1060, 10}}, {180, 1920, 1080, {10, 20}, {1910, 1060}},
        {270, 1080, 1920, {0, 0}, {0, 1920}},   {270, 1080, 1920, {10, 20}, {20, 1910}},
    };
    for (const auto& c : cases) {
        const FrameRotation r(1920, 1080, c.degrees);
        EXPECT_EQ(r.uprightWidth(), c.uprightWidth) << c.degrees;
        EXPECT_EQ(r.uprightHeight(), c.uprightHeight) << c.degrees;
        EXPECT_EQ(r.rawToUpright(c.raw.x, c.raw.y), c.upright) << c.degrees;
        // Each case is also checked backwards, so one pair of expected points pins both
        // directions.
        EXPECT_EQ(r.uprightToRaw(c.upright.x, c.upright.y), c.raw) << c.degrees;
    }
}

TEST(FrameRotation, DirectionsAreInversesEvenOutsideTheFrame) {
    // The points include fractions and coordinates far outside the 1920×1080 frame, so the round
    // trip must hold as exact arithmetic with no clamping to the frame.
    const Point points[] = {{0, 0}, {0.5, 1079.5}, {-300.25, 5000}, {1919.75, -2}};
    for (std::int32_t degrees : {0, 90, 180, 270}) {
        const FrameRotation r(1920, 1080, degrees);
        for (const Point& p : points) {
            const Point u = r.rawToUpright(p.x, p.y);
            EXPECT_EQ(r.uprightToRaw(u.x, u.y), p) << degrees;
        }
    }
}

TEST(FrameRotation, NormalisedUprightQuadKeepsCornerRoles) {
    // At 90 the unit upright square's tl, tr, br and bl land on raw (0,1080), (0,0), (1920,0) and
    // (1920,1080): each corner keeps its upright role, so the raw quad starts at the raw
    // bottom-left rather than being re-sorted.
    const FrameRotation r(1920, 1080, 90);
    const Quad raw = r.normalizedUprightQuadToRaw(Quad::rect(0, 0, 1, 1));
    EXPECT_EQ(raw, (Quad{{0, 1080}, {0, 0}, {1920, 0}, {1920, 1080}}));
    // At 180 the normalised rect at (0.25, 0.5), 0.5 wide and 0.25 high, covers upright pixels
    // (480, 540) to (1440, 810); the half turn sends its tl to (1920 - 480, 1080 - 540) = (1440,
    // 540).
    const Quad part =
        FrameRotation(1920, 1080, 180).normalizedUprightQuadToRaw(Quad::rect(0.25, 0.5, 0.5, 0.25));
    EXPECT_EQ(part, (Quad{{1440, 540}, {480, 540}, {480, 270}, {1440, 270}}));
}

TEST(FrameRotation, WarpingTheRawQuadGivesTheUprightPicture) {
    // A square raw frame of distinct pixels: every output pixel centre lands on a raw pixel centre, and the
    // upright pixel (x, y) must be the raw pixel under uprightToRaw of its centre.
    constexpr std::int32_t S = 4;
    // Distinct colours per pixel make any sample taken from the wrong raw pixel show up as a
    // mismatch.
    std::vector<std::int32_t> pixels(S * S);
    for (std::int32_t i = 0; i < S * S; ++i) {
        pixels[static_cast<std::size_t>(i)] = RgbImage::rgb(i * 15, 240 - i * 15, i * 7);
    }
    const RgbImage raw(S, S, std::move(pixels));
    for (std::int32_t degrees : {0, 90, 180, 270}) {
        const FrameRotation r(S, S, degrees);
        const RgbImage out = Warp::toSquare(raw, r.normalizedUprightQuadToRaw(Quad::rect(0, 0, 1, 1)), S);
        for (std::int32_t y = 0; y < S; ++y) {
            for (std::int32_t x = 0; x < S; ++x) {
                // Truncating the fractional raw point picks the raw pixel whose centre it is.
                const Point at = r.uprightToRaw(x + 0.5, y + 0.5);
                EXPECT_EQ(out.get(x, y),
                          raw.get(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y)))
                    << degrees << " at " << x << "," << y;
            }
        }
    }
    // The same picture by hand for a quarter turn: the upright top row is the raw left column, bottom up.
    const RgbImage turned =
        Warp::toSquare(raw, FrameRotation(S, S, 90).normalizedUprightQuadToRaw(Quad::rect(0, 0, 1, 1)), S);
    // At 90 the centre of upright pixel (x, 0) maps to raw (0.5, S - x - 0.5), which lies inside
    // raw pixel (0, S - 1 - x).
    for (std::int32_t x = 0; x < S; ++x) {
        EXPECT_EQ(turned.get(x, 0), raw.get(0, S - 1 - x)) << x;
    }
}

TEST(FrameRotation, RejectsOtherAngles) {
    for (std::int32_t degrees : {45, -90, 360, 1}) {
        try {
            // The temporary exists only for its throw; reaching ADD_FAILURE means the angle was
            // accepted. Because -90 and 360 are rejected, angles are not reduced modulo 360.
            FrameRotation(1920, 1080, degrees);
            ADD_FAILURE() << degrees;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Rotación no soportada: " + std::to_string(degrees));
        }
    }
}

}  // namespace
}  // namespace veldrin::core
