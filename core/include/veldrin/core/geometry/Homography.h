#pragma once

#include <array>
#include <span>
#include <vector>

#include "veldrin/core/geometry/Point.h"
#include "veldrin/core/geometry/Quad.h"

namespace veldrin::core {

// A 3×3 projective transform between two planes, row-major:
//     m[0] m[1] m[2]
//     m[3] m[4] m[5]
//     m[6] m[7] m[8]
// (x, y) maps to ((m0·x + m1·y + m2) / w, (m3·x + m4·y + m5) / w) with w = m6·x + m7·y + m8.
class Homography {
public:
    // Fails with "Failed requirement." unless m has exactly 9 entries.
    explicit Homography(std::vector<double> m);

    std::span<const double, 9> m() const { return std::span<const double, 9>(m_); }

    // Applies the transform, evaluated as w = m8 + (m6·x + m7·y), X = (m2 + (m0·x + m1·y)) / w and
    // Y = (m5 + (m3·x + m4·y)) / w. A zero w is not special: the point comes out infinite or NaN.
    Point map(double x, double y) const;

    // The transform that maps src[i] to dst[i] for the four correspondences, solved by Gauss–Jordan
    // elimination with partial pivoting on the 8×9 system (m8 fixed to 1). Fails with "Failed requirement."
    // unless both lists hold exactly 4 points (src checked first), and with std::invalid_argument
    // "Esquinas degeneradas (colineales)" when a pivot's magnitude is not above 1e-12 (NaN included).
    static Homography fromPoints(std::span<const Point> src, std::span<const Point> dst);

    // Unit square (0,0), (1,0), (1,1), (0,1) onto the quad's tl, tr, br, bl.
    static Homography unitSquareTo(const Quad& q);
    // The quad's tl, tr, br, bl onto the unit square.
    static Homography quadToUnitSquare(const Quad& q);

    // Smallest pivot magnitude the elimination accepts.
    static constexpr double PIVOT_EPSILON = 1e-12;

private:
    std::array<double, 9> m_{};
};

}  // namespace veldrin::core
