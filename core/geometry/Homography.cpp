/*
 * Builds and applies a projective map held as a row-major 3x3 matrix. fromPoints writes eight
 * linear equations from four point pairs and solves them by Gauss–Jordan elimination with partial
 * pivoting, refusing systems whose pivot falls to PIVOT_EPSILON or below. unitSquareTo and
 * quadToUnitSquare pair a quad's corners with UNIT_SQUARE in either direction.
 */
#include "veldrin/core/geometry/Homography.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "veldrin/core/common/Errors.h"

namespace veldrin::core {
namespace {

constexpr std::array<Point, 4> UNIT_SQUARE{Point{0.0, 0.0}, Point{1.0, 0.0}, Point{1.0, 1.0},
                                           Point{0.0, 1.0}};

}  // namespace

Homography::Homography(std::vector<double> m) {
    require(m.size() == 9);
    for (std::size_t i = 0; i < 9; ++i) {
        m_[i] = m[i];
    }
}

Point Homography::map(double x, double y) const {
    // This is the projective divide. A point the map sends to infinity gives w = 0 and an infinite
    // or NaN result.
    const double w = m_[8] + (m_[6] * x + m_[7] * y);
    return Point{(m_[2] + (m_[0] * x + m_[1] * y)) / w, (m_[5] + (m_[3] * x + m_[4] * y)) / w};
}

Homography Homography::fromPoints(std::span<const Point> src, std::span<const Point> dst) {
    require(src.size() == 4);
    require(dst.size() == 4);

    // Two equations per correspondence in the eight unknowns h0..h7, right-hand side in column 8.
    double a[8][9];
    for (std::size_t i = 0; i < 4; ++i) {
        const double x = src[i].x;
        const double y = src[i].y;
        const double u = dst[i].x;
        const double v = dst[i].y;
        double* even = a[2 * i];
        double* odd = a[2 * i + 1];
        even[0] = x, even[1] = y, even[2] = 1.0, even[3] = 0.0, even[4] = 0.0, even[5] = 0.0;
        // From u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1), multiplying out gives h0 x + h1 y + h2
        // − h6 u x − h7 u y = u. The odd row is the same equation for v with h3..h5.
        even[6] = -u * x, even[7] = -u * y, even[8] = u;
        odd[0] = 0.0, odd[1] = 0.0, odd[2] = 0.0, odd[3] = x, odd[4] = y, odd[5] = 1.0;
        odd[6] = -v * x, odd[7] = -v * y, odd[8] = v;
    }

    for (int c = 0; c < 8; ++c) {
        // Partial pivoting: the largest magnitude in the column, the earlier row on ties.
        int p = c;
        for (int r = c + 1; r < 8; ++r) {
            if (std::abs(a[r][c]) > std::abs(a[p][c])) {
                p = r;
            }
        }
        if (!(std::abs(a[p][c]) > PIVOT_EPSILON)) {  // a NaN pivot fails too
            throw std::invalid_argument("Esquinas degeneradas (colineales)");
        }
        if (p != c) {
            for (int k = 0; k < 9; ++k) {
                std::swap(a[c][k], a[p][k]);
            }
        }
        // Gauss–Jordan: clear the column in every other row, above and below.
        for (int r = 0; r < 8; ++r) {
            if (r == c) {
                continue;
            }
            const double f = a[r][c] / a[c][c];
            // Rows already zero in this column are left untouched.
            if (f != 0.0) {
                for (int k = c; k < 9; ++k) {
                    a[r][k] = a[r][k] - f * a[c][k];
                }
            }
        }
    }

    std::vector<double> h(9);
    for (int i = 0; i < 8; ++i) {
        // After elimination the left 8x8 block is diagonal, so each unknown is its right-hand side
        // divided by its diagonal entry.
        h[static_cast<std::size_t>(i)] = a[i][8] / a[i][i];
    }
    // h8 is fixed at 1, which removes the free overall scale of a homography.
    h[8] = 1.0;
    return Homography(std::move(h));
}

Homography Homography::unitSquareTo(const Quad& q) {
    const std::array<Point, 4> corners = q.corners();
    return fromPoints(UNIT_SQUARE, corners);
}

Homography Homography::quadToUnitSquare(const Quad& q) {
    const std::array<Point, 4> corners = q.corners();
    return fromPoints(corners, UNIT_SQUARE);
}

}  // namespace veldrin::core
