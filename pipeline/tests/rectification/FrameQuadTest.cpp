#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::pipeline {
namespace {

// The middle-of-the-frame quad a fresh install uses.
constexpr Point A{0.3, 0.25};  // raw top-left
constexpr Point B{0.7, 0.25};  // raw top-right
constexpr Point C{0.7, 0.75};  // raw bottom-right
constexpr Point D{0.3, 0.75};  // raw bottom-left

struct UprightCase {
    std::int32_t rotation;
    FrameQuad expected;
};

// Where the raw corners land in the upright picture: a source turned 90° clockwise shows the raw bottom-left
// at the top-left, and so on round the square.
const std::array<UprightCase, 4> UPRIGHT_CASES{{
    {0, {A, B, C, D}},
    {90, {D, A, B, C}},
    {180, {C, D, A, B}},
    {270, {B, C, D, A}},
}};

TEST(FrameQuadUpright, LabelsCornersByTheirPlaceInTheUprightPicture) {
    // The handles may carry any labels, crossed included; only the geometry decides.
    const std::array<FrameQuad, 4> labellings{{{A, B, C, D}, {C, A, D, B}, {B, A, D, C}, {D, C, B, A}}};
    for (const UprightCase& c : UPRIGHT_CASES) {
        for (const FrameQuad& drawn : labellings) {
            EXPECT_EQ(drawn.upright(c.rotation), c.expected)
                << "rotation " << c.rotation << ", drawn " << drawn;
        }
    }
}

TEST(FrameQuadUpright, QuarterTurnMatchesTheSensorFormula) {
    // A phone held upright shows the sensor frame a quarter turn clockwise: with u = 1 − y,
    // tl = smallest x + u, tr = largest u − x, br = largest x + u, bl = smallest u − x.
    //            x + u   u − x
    //   p0       1.08    0.66  (largest diff)
    //   p1       1.61   -0.05  (largest sum)
    //   p2       0.83   -0.65  (smallest diff)
    //   p3       0.35    0.11  (smallest sum)
    const FrameQuad drawn{{0.21, 0.13}, {0.83, 0.22}, {0.74, 0.91}, {0.12, 0.77}};
    EXPECT_EQ(drawn.upright(90), (FrameQuad{drawn.bl, drawn.tl, drawn.tr, drawn.br}));
}

TEST(FrameQuadUpright, TiesGoToTheCornerMetFirst) {
    // A diamond: two corners share the smallest and the largest sum, two share each extreme difference.
    const FrameQuad diamond{{0.5, 0.25}, {0.75, 0.5}, {0.5, 0.75}, {0.25, 0.5}};
    const FrameQuad expected{diamond.tl, diamond.tl, diamond.tr, diamond.br};
    EXPECT_EQ(diamond.upright(0), expected);
}

TEST(FrameQuadUpright, RejectsOtherRotations) {
    for (std::int32_t degrees : {45, -90, 360}) {
        try {
            FrameQuad::defaultQuad().upright(degrees);
            FAIL() << degrees;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Rotación no soportada: " + std::to_string(degrees));
        }
    }
}

TEST(FrameQuadText, DefaultQuadWritesAndReadsBack) {
    EXPECT_EQ(FrameQuad::defaultQuad().serialized(), "0.3,0.25;0.7,0.25;0.7,0.75;0.3,0.75");
    EXPECT_EQ(FrameQuad::wholeFrame().serialized(), "0.0,0.0;1.0,0.0;1.0,1.0;0.0,1.0");
    // Awkward doubles come back bit for bit, the sign of zero included.
    const FrameQuad awkward{{0.1 + 0.2, 1.0e-4}, {-0.0, 1.0 / 3.0}, {2.5e7, 0.999999999999}, {1.0, 5e-324}};
    EXPECT_EQ(FrameQuad::parse(awkward.serialized()), awkward) << awkward.serialized();
}

TEST(FrameQuadText, ReadsLenientlyAndRejectsWrongCounts) {
    const std::optional<FrameQuad> defaultQuad = FrameQuad::defaultQuad();
    const std::optional<FrameQuad> none;
    const struct {
        const char* text;
        std::optional<FrameQuad> expected;
    } cases[] = {
        {"0.3,0.25;0.7,0.25;0.7,0.75;0.3,0.75", defaultQuad},
        {"0.3,0.25;;0.7,0.25;0.7,0.75;0.3,0.75", defaultQuad},   // empty piece dropped
        {";0.3,0.25;0.7,0.25;0.7,0.75;0.3,0.75;", defaultQuad},  // leading and trailing ";"
        {"0.3,,0.25;0.7,0.25;0.7,0.75;0.3,0.75", defaultQuad},   // empty number dropped
        {"0.3,x,0.25;0.7,0.25;0.7,0.75;0.3,0.75", defaultQuad},  // non-number dropped, two remain
        {"0.3,0.25;0.7,0.25;0.7,0.75", none},                    // three points
        {"0.3,0.25;0.7,0.25;0.7,0.75;0.3,0.75;0.5,0.5", none},   // five points
        {"1,2,3;0.7,0.25;0.7,0.75;0.3,0.75", none},              // three numbers make no point
        {" 0.3,0.25;0.7,0.25;0.7,0.75;0.3,0.75", none},          // a blank is not part of a number
        {"0.3;0.25;0.7;0.25", none},
        {"", none},
        {"3,-2;1e3,0;NaN,Infinity;.5,+1",
         FrameQuad{{3, -2}, {1000, 0}, {NAN, INFINITY}, {0.5, 1}}},  // no range check
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameQuad::parse(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
