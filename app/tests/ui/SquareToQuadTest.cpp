#include <cmath>

#include <gtest/gtest.h>

#include "ui/SquareToQuad.h"

namespace tarvelin::app {
namespace {

using pipeline::FrameQuad;
using pipeline::Point;

void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

// Where the two diagonals of a quad cross: the image of the square's centre under any projective map.
Point diagonalsCrossing(const FrameQuad& q) {
    const double d1x = q.br.x - q.tl.x, d1y = q.br.y - q.tl.y;
    const double d2x = q.bl.x - q.tr.x, d2y = q.bl.y - q.tr.y;
    const double t = ((q.tr.x - q.tl.x) * d2y - (q.tr.y - q.tl.y) * d2x) / (d1x * d2y - d1y * d2x);
    return {q.tl.x + t * d1x, q.tl.y + t * d1y};
}

TEST(SquareToQuad, ParallelogramTakesTheAffineBranch) {
    const FrameQuad quad{{0.2, 0.3}, {0.6, 0.2}, {0.7, 0.6}, {0.3, 0.7}};
    const SquareToQuad map(quad);
    EXPECT_TRUE(map.isAffine());
    // The top-left icon lands exactly on the top-left corner: c and f are its coordinates.
    EXPECT_EQ(map.map(0.0, 0.0), quad.tl);
    expectNear(map.map(1.0, 0.0), quad.tr);
    expectNear(map.map(1.0, 1.0), quad.br);
    expectNear(map.map(0.0, 1.0), quad.bl);
    expectNear(map.map(0.5, 0.5), {0.45, 0.45});
}

TEST(SquareToQuad, GeneralQuadMapsCornersAndCentreProjectively) {
    const FrameQuad quad{{0.1, 0.1}, {0.9, 0.2}, {0.8, 0.9}, {0.2, 0.7}};
    const SquareToQuad map(quad);
    EXPECT_FALSE(map.isAffine());
    expectNear(map.map(0.0, 0.0), quad.tl);
    expectNear(map.map(1.0, 0.0), quad.tr);
    expectNear(map.map(1.0, 1.0), quad.br);
    expectNear(map.map(0.0, 1.0), quad.bl);
    // Straight lines stay straight: the square's centre goes where the quad's diagonals meet, not to the
    // average of the corners.
    expectNear(map.map(0.5, 0.5), diagonalsCrossing(quad));
}

TEST(SquareToQuad, ThreeCornersOnOneLineGiveNonFinitePoints) {
    // tr, br and bl on one line: the denominator is 0.
    const SquareToQuad map(FrameQuad{{0.0, 0.0}, {1.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}});
    const Point p = map.map(0.3, 0.3);
    EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(SquareToQuad, QmlFormMapsLikeTheCppForm) {
    const SquareToQuad map(FrameQuad{{0.1, 0.1}, {0.9, 0.2}, {0.8, 0.9}, {0.2, 0.7}});
    const Point expected = map.map(0.25, 0.75);
    const QPointF actual = map.map(QPointF(0.25, 0.75));
    EXPECT_EQ(actual.x(), expected.x);
    EXPECT_EQ(actual.y(), expected.y);
}

}  // namespace
}  // namespace tarvelin::app
