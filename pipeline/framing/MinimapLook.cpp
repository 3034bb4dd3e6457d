/*
 * Scores a candidate quad from the luma picture alone. minimapLook samples the inside through the
 * quad's perspective and turns the share of sharply stepped points into a 0..1 score.
 * frameConsistency compares brightness profiles taken across the four sides by their shape. Both
 * write into the caller's LookWork, whose vectors are resized in place and reused from call to
 * call.
 */
#include "framing/MinimapLook.h"

#include <algorithm>
#include <cmath>

#include "rectification/Homography.h"

namespace tarvelin::pipeline::framing {

double minimapLook(const LumaView& luma, const Corners& quad, LookWork& work) {
    // Grid pixel (i, j) -> frame point, pixel centres at whole coordinates on both sides.
    const auto h = rectangleToQuad(quad, {LOOK_GRID, LOOK_GRID});
    // A quad that admits no perspective transform scores 0, the plainest possible.
    if (!h) {
        return 0.0;
    }
    constexpr int n = LOOK_GRID;
    work.grid.resize(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const cv::Matx33d& m = *h;
            // Projective divide: w is the homogeneous coordinate the homography gives each grid
            // point.
            const double w = m(2, 0) * i + m(2, 1) * j + m(2, 2);
            const double x = (m(0, 0) * i + m(0, 1) * j + m(0, 2)) / w;
            const double y = (m(1, 0) * i + m(1, 1) * j + m(1, 2)) / w;
            work.grid[static_cast<std::size_t>(j) * n + i] = luma.sample(x + 0.5, y + 0.5);
        }
    }
    int busy = 0;
    // The border rows and columns are skipped because each point needs a neighbour on every side,
    // so 46×46 = 2116 points are tested.
    for (int j = 1; j < n - 1; ++j) {
        for (int i = 1; i < n - 1; ++i) {
            const auto at = [&](int x, int y) { return work.grid[static_cast<std::size_t>(y) * n + x]; };
            // Central differences two grid points apart; the larger of the horizontal and vertical
            // one counts.
            const float step =
                std::max(std::abs(at(i + 1, j) - at(i - 1, j)), std::abs(at(i, j + 1) - at(i, j - 1)));
            busy += step >= LOOK_STEP ? 1 : 0;
        }
    }
    const double share = static_cast<double>(busy) / ((n - 2) * (n - 2));
    // Linear up to BUSY_SHARE, then saturated. For example, 212 busy points give 212 / 2116 ≈
    // 0.100, and / 0.15 ≈ 0.67; 318 or more give 1.
    return std::min(1.0, share / BUSY_SHARE);
}

double frameConsistency(const LumaView& luma, const Corners& quad, LookWork& work) {
    constexpr int samples = 32;
    work.profiles.assign(static_cast<std::size_t>(4 * FRAME_BINS), 0.0);
    for (std::size_t side = 0; side < 4; ++side) {
        const cv::Point2d a = quad[side];
        const cv::Point2d b = quad[(side + 1) % 4];
        const double length = cv::norm(b - a);
        if (length < 8.0) {
            // A side under 8 px is too short to profile, and the whole quad gets the lowest
            // possible score.
            return -1.0;
        }
        const cv::Point2d dir = (b - a) / length;
        // Left of the direction of travel in y-down coordinates. For a tl, tr, br, bl quad this
        // points inside, so negative u lies outside the quad.
        const cv::Point2d inward(-dir.y, dir.x);
        double* profile = &work.profiles[side * FRAME_BINS];
        for (int bin = 0; bin < FRAME_BINS; ++bin) {
            const double u = -FRAME_SPAN_OUT + (FRAME_SPAN_OUT + FRAME_SPAN_IN) * (bin + 0.5) / FRAME_BINS;
            double sum = 0.0;
            for (int k = 0; k < samples; ++k) {
                const cv::Point2d p =
                    a + dir * (length * (0.15 + 0.7 * (k + 0.5) / samples)) + inward * (u * length);
                sum += luma.sample(p.x, p.y);
            }
            profile[bin] = sum / samples;
        }
        // Centred and scaled, so that sides lit differently still compare by shape.
        double mean = 0.0;
        for (int bin = 0; bin < FRAME_BINS; ++bin) {
            mean += profile[bin] / FRAME_BINS;
        }
        double norm = 0.0;
        for (int bin = 0; bin < FRAME_BINS; ++bin) {
            profile[bin] -= mean;
            norm += profile[bin] * profile[bin];
        }
        norm = std::sqrt(norm);
        for (int bin = 0; bin < FRAME_BINS; ++bin) {
            // A flat profile has no shape and becomes all zeros, which adds nothing to any pair.
            profile[bin] = norm > 1e-6 ? profile[bin] / norm : 0.0;
        }
    }
    double total = 0.0;
    int pairs = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = i + 1; j < 4; ++j) {
            double dot = 0.0;
            for (int bin = 0; bin < FRAME_BINS; ++bin) {
                dot += work.profiles[i * FRAME_BINS + bin] * work.profiles[j * FRAME_BINS + bin];
            }
            total += dot;
            ++pairs;
        }
    }
    // Mean of the six pairwise dot products of unit profiles, so it lies in −1..1 and reaches 1
    // when all four sides share one shape.
    return total / pairs;
}

}  // namespace tarvelin::pipeline::framing
