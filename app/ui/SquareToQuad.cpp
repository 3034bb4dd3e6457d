/*
 * Works out the eight coefficients of the square-to-quad map from the four corners once. map then
 * evaluates the map for each point.
 */
#include "ui/SquareToQuad.h"

#include <cmath>

namespace tarvelin::app {

SquareToQuad::SquareToQuad(const pipeline::FrameQuad& quad) {
    const auto [x0, y0] = std::pair(quad.tl.x, quad.tl.y);
    const auto [x1, y1] = std::pair(quad.tr.x, quad.tr.y);
    const auto [x2, y2] = std::pair(quad.br.x, quad.br.y);
    const auto [x3, y3] = std::pair(quad.bl.x, quad.bl.y);
    const double sx = x0 - x1 + x2 - x3;
    const double sy = y0 - y1 + y2 - y3;
    // Unit-square corners (0,0), (1,0), (1,1), (0,1) give sx = sy = 0, and then a = 1, b = 0, d =
    // 0, e = 1: the identity.
    if (std::abs(sx) < AFFINE_EPSILON && std::abs(sy) < AFFINE_EPSILON) {
        a = x1 - x0;
        b = x2 - x1;
        c = x0;
        d = y1 - y0;
        e = y2 - y1;
        f = y0;
        g = 0.0;
        h = 0.0;
        return;
    }
    const double dx1 = x1 - x2;
    const double dx2 = x3 - x2;
    const double dy1 = y1 - y2;
    const double dy2 = y3 - y2;
    // Zero when three corners share a line: g and h become infinite or NaN and so does every mapped point.
    const double den = dx1 * dy2 - dy1 * dx2;
    g = (sx * dy2 - sy * dx2) / den;
    h = (dx1 * sy - dy1 * sx) / den;
    a = x1 - x0 + g * x1;
    b = x3 - x0 + h * x3;
    c = x0;
    d = y1 - y0 + g * y1;
    e = y3 - y0 + h * y3;
    f = y0;
}

pipeline::Point SquareToQuad::map(double u, double v) const {
    // When w is zero or non-finite, the mapped point is non-finite too.
    const double w = g * u + h * v + 1.0;
    return {(a * u + b * v + c) / w, (d * u + e * v + f) / w};
}

// The QML entry point. It goes through the same arithmetic as the plain overload.
QPointF SquareToQuad::map(QPointF p) const {
    const pipeline::Point q = map(p.x(), p.y());
    return {q.x, q.y};
}

}  // namespace tarvelin::app
