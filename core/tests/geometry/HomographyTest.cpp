#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "veldrin/core/geometry/Homography.h"

namespace veldrin::core {
namespace {

constexpr std::array<Point, 4> UNIT{Point{0, 0}, Point{1, 0}, Point{1, 1}, Point{0, 1}};

template <class F>
std::string invalidArgumentMessage(F&& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(Homography, UnitSquareOntoItselfIsTheIdentity) {
    const Homography h = Homography::fromPoints(UNIT, UNIT);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(h.m()[i], identity[i], 1e-15) << i;
    }
    EXPECT_EQ(h.m()[8], 1.0);
}

TEST(Homography, UnitSquareToARectScales) {
    const Homography h = Homography::unitSquareTo(Quad::rect(0, 0, 320, 320));
    const Point centre = h.map(0.5, 0.5);
    EXPECT_NEAR(centre.x, 160, 1e-9);
    EXPECT_NEAR(centre.y, 160, 1e-9);
    const Point corner = h.map(1, 1);
    EXPECT_NEAR(corner.x, 320, 1e-9);
    EXPECT_NEAR(corner.y, 320, 1e-9);
}

TEST(Homography, PerspectiveQuadMapsCornersBothWays) {
    // A trapezoid seen at an angle, with crossed diagonals of different lengths.
    const Quad q{{102.5, 40}, {410, 61.25}, {380, 300}, {90, 255}};
    const Homography forward = Homography::unitSquareTo(q);
    const Homography back = Homography::quadToUnitSquare(q);
    const auto corners = q.corners();
    for (int i = 0; i < 4; ++i) {
        const Point p = forward.map(UNIT[i].x, UNIT[i].y);
        EXPECT_NEAR(p.x, corners[i].x, 1e-9) << i;
        EXPECT_NEAR(p.y, corners[i].y, 1e-9) << i;
        const Point u = back.map(corners[i].x, corners[i].y);
        EXPECT_NEAR(u.x, UNIT[i].x, 1e-12) << i;
        EXPECT_NEAR(u.y, UNIT[i].y, 1e-12) << i;
    }
    // Straight lines stay straight: the centre of the unit square lands on both diagonals' crossing.
    const Point c = forward.map(0.5, 0.5);
    const Point there = back.map(c.x, c.y);
    EXPECT_NEAR(there.x, 0.5, 1e-12);
    EXPECT_NEAR(there.y, 0.5, 1e-12);
    EXPECT_GT(std::abs(c.x - (102.5 + 410 + 380 + 90) / 4),
              1.0);  // not the corners' average: truly projective
}

TEST(Homography, MapAddsTheTranslationAfterTheLinearPart) {
    // X = m2 + (m0·x + m1·y): 1e16 + 1 rounds back to 1e16 before m2 is added; any other grouping gives 1e16
    // + 2.
    const Homography h({1, 1, 1, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(h.map(1e16, 1).x, 1e16);
}

TEST(Homography, ZeroWeightGivesNonFinitePointsWithoutFailing) {
    const Homography h({1, 0, 0, 0, 1, 0, 1, 0, 0});
    const Point atOrigin = h.map(0, 0);  // 0 / 0
    EXPECT_TRUE(std::isnan(atOrigin.x));
    EXPECT_TRUE(std::isnan(atOrigin.y));
    const Point offAxis = h.map(0, 2);  // 2 / 0
    EXPECT_TRUE(std::isinf(offAxis.y));
}

TEST(Homography, DegenerateCornersFail) {
    const std::vector<std::array<Point, 4>> sources = {
        {Point{0, 0}, Point{1, 1}, Point{2, 2}, Point{0, 1}},  // three collinear source corners
        {Point{0, 0}, Point{1, 1}, Point{2, 2}, Point{3, 3}},  // all collinear
        {Point{5, 5}, Point{5, 5}, Point{5, 5}, Point{5, 5}},  // coincident
        {Point{0, 0}, Point{1, 0}, Point{1, 1}, Point{NAN, 1}},
    };
    for (const auto& src : sources) {
        EXPECT_EQ(invalidArgumentMessage([&] { Homography::fromPoints(src, UNIT); }),
                  "Esquinas degeneradas (colineales)");
    }
    // Onto a quad whose corners all lie on one line.
    EXPECT_EQ(invalidArgumentMessage([] {
                  Homography::unitSquareTo(Quad{{0, 0}, {1, 1}, {2, 2}, {3, 3}});
              }),
              "Esquinas degeneradas (colineales)");
}

TEST(Homography, ThreeCollinearTargetCornersStillSolve) {
    // tl, tr and br on one line: the system still solves (a singular transform), and the remaining corner
    // comes out non-finite instead of failing.
    const Homography h = Homography::unitSquareTo(Quad{{0, 0}, {1, 0}, {2, 0}, {0, 1}});
    EXPECT_EQ(h.map(1, 1), (Point{2, 0}));
    const Point bl = h.map(0, 1);
    EXPECT_FALSE(std::isfinite(bl.x) && std::isfinite(bl.y));
}

TEST(Homography, WrongSizesFailTheRequirement) {
    const std::array<Point, 3> three{Point{0, 0}, Point{1, 0}, Point{1, 1}};
    EXPECT_EQ(invalidArgumentMessage([&] { Homography::fromPoints(three, UNIT); }), "Failed requirement.");
    EXPECT_EQ(invalidArgumentMessage([&] { Homography::fromPoints(UNIT, three); }), "Failed requirement.");
    EXPECT_EQ(invalidArgumentMessage([] { Homography(std::vector<double>(8, 1.0)); }), "Failed requirement.");
    EXPECT_EQ(invalidArgumentMessage([] { Homography(std::vector<double>(10, 1.0)); }),
              "Failed requirement.");
}

}  // namespace
}  // namespace veldrin::core
