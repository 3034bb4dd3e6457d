#include "analysis/patch/PatchNormaliser.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "analysis/patch/PatchLanes.h"

namespace veldrin::core {
namespace {

constexpr std::size_t CELLS = Patch::CELLS;

// The in-order arithmetic. The three channels are walked together only so that their sums proceed side by
// side (in named variables: GCC keeps array accumulators in memory here).
void normaliseInOrder(const Patch::Channels& colours, Patch::Channels& channels) {
    const Patch::Channel& red = colours[0];
    const Patch::Channel& green = colours[1];
    const Patch::Channel& blue = colours[2];
    double sumRed = 0.0;
    double sumGreen = 0.0;
    double sumBlue = 0.0;
    for (std::size_t i = 0; i < CELLS; ++i) {
        sumRed += static_cast<double>(red[i]);
        sumGreen += static_cast<double>(green[i]);
        sumBlue += static_cast<double>(blue[i]);
    }
    const double meanRed = sumRed / Patch::CELLS;
    const double meanGreen = sumGreen / Patch::CELLS;
    const double meanBlue = sumBlue / Patch::CELLS;
    double squaresRed = 0.0;
    double squaresGreen = 0.0;
    double squaresBlue = 0.0;
    for (std::size_t i = 0; i < CELLS; ++i) {
        const double r = static_cast<double>(red[i]) - meanRed;
        const double g = static_cast<double>(green[i]) - meanGreen;
        const double b = static_cast<double>(blue[i]) - meanBlue;
        channels[0][i] = static_cast<float>(r);
        channels[1][i] = static_cast<float>(g);
        channels[2][i] = static_cast<float>(b);
        squaresRed += r * r;
        squaresGreen += g * g;
        squaresBlue += b * b;
    }
    const std::array<double, 3> squares{squaresRed, squaresGreen, squaresBlue};
    for (std::size_t c = 0; c < 3; ++c) {
        const double norm = std::sqrt(squares[c]);
        if (norm < 1e-6) {
            channels[c].fill(0.0f);  // a flat channel
            continue;
        }
        for (float& v : channels[c]) {
            v = static_cast<float>(static_cast<double>(v) / norm);
        }
    }
}

// ---- Means ------------------------------------------------------------------------------------------------
//
// When every value is +0 or a float in [2^-13, 255], the sum is the same in every order. A float of at least
// 2^-13 is an integer multiple of 2^-13 · 2^-23 = 2^-36 (its last significand bit is worth no less), and so
// is 0. Any partial sum, in any order, adds some of the values: a multiple of 2^-36 between 0 and
// 448 · 255 < 2^17 = 2^53 · 2^-36, which a double holds exactly. So every addition is exact and every order
// gives the exact sum, as the in-order loop does. Cell values are means of pixels in 0..255, so the check
// fails only for nearly black cells blended from a far pixel (and for NaN or negative input); the patch is
// then computed in order.
//
// The check reads the values' bits as signed integers: for floats with the sign bit clear the order of the
// bits is the order of the values, NaN lies above 255 and every negative value (−0 included) below 0.
constexpr std::int32_t LEAST_EXACT_BITS = std::bit_cast<std::int32_t>(0x1p-13f);
constexpr std::int32_t MOST_EXACT_BITS = std::bit_cast<std::int32_t>(255.0f);

// -1 in the lanes whose value is +0 or within [2^-13, 255].
[[gnu::always_inline]] inline patch_lanes::Words exactInAnyOrder(const patch_lanes::Floats& values) {
    const patch_lanes::Words b = patch_lanes::bits(values);
    return (b == 0) | ((b >= LEAST_EXACT_BITS) & (b <= MOST_EXACT_BITS));
}

// Four partial sums per channel, eight cells a step: enough independent additions to keep the adder busy.
using Partials = std::array<std::array<patch_lanes::Doubles, 4>, 3>;

[[gnu::always_inline]] inline std::array<double, 3> totals(const Partials& partials) {
    std::array<double, 3> out{};
    for (std::size_t c = 0; c < 3; ++c) {
        out[c] = patch_lanes::total((partials[c][0] + partials[c][1]) + (partials[c][2] + partials[c][3]));
    }
    return out;
}

// The three channel sums added in lanes; false when the check above fails.
[[gnu::always_inline]] inline bool sumsInLanes(const Patch::Channels& colours, std::array<double, 3>& sums) {
    using namespace patch_lanes;
    Partials partials{};
    Words exact = Words{} - 1;
    for (std::size_t i = 0; i < CELLS; i += 2 * FLOATS) {
#pragma GCC unroll 3
        for (std::size_t c = 0; c < 3; ++c) {
            const Floats a = load(&colours[c][i]);
            const Floats b = load(&colours[c][i + FLOATS]);
            exact &= exactInAnyOrder(a) & exactInAnyOrder(b);
            const Widened wa = widen(a);
            const Widened wb = widen(b);
            partials[c][0] += wa.low;
            partials[c][1] += wa.high;
            partials[c][2] += wb.low;
            partials[c][3] += wb.high;
        }
    }
    if (!all(exact)) {
        return false;
    }
    sums = totals(partials);
    return true;
}

// ---- Lengths and scaling ----------------------------------------------------------------------------------
//
// The squares s_i = d_i·d_i are the same in every order; only their sum is not. Let S be the exact sum, Q
// the in-order one and Q' the one added in lanes. Each adds 448 nonnegative terms, each term through at most
// 447 roundings, so |Q − S| and |Q' − S| are at most γ·S with γ = 447u/(1 − 447u), u = 2^-53 (the classic
// bound for summation in any order; an addition with a subnormal result is exact). Therefore Q'/Q lies
// within 2γ/(1 − γ) < 895u of 1 and, the square root halving that and each root rounding once, norm'/norm
// within 451u. The in-order value q = fl(g/norm), g = float(d_i) being the same both ways, is then within
// 453u of g/norm'.
//
// The window: with inverse = fl(1/norm'), the lanes compute q− = fl(g · fl(inverse · (1 − W))) and
// q+ = fl(g · fl(inverse · (1 + W))), W = 2^-42 = 2048u. Each is g/norm' times (1 ∓ W) and three roundings,
// so q− lies below q and q+ above it (both reversed for negative g, all three 0 for g = 0): 2048u is more
// than 453u + 3u, four times over. Rounding to float is monotone, so when q− and q+ round to the same float,
// q rounds to it too, and that float is the in-order result. Otherwise (about once in 2^17 values: the
// window's width against a float's spacing) the patch is computed in order.
//
// The flat test is safe the same way: norm is within 451u of norm', far inside the 2^-40 margins below. A
// length that is not finite (NaN or infinite input) is computed in order.
constexpr double WINDOW = 0x1p-42;
constexpr double FLAT_BELOW = 1e-6 * (1 - 0x1p-40);
constexpr double SCALED_FROM = 1e-6 * (1 + 0x1p-40);

// The three sums of squares, added in lanes.
[[gnu::always_inline]] inline std::array<double, 3> squaresInLanes(const Patch::Channels& colours,
                                                                   const std::array<double, 3>& means) {
    using namespace patch_lanes;
    Partials partials{};
    for (std::size_t i = 0; i < CELLS; i += 2 * FLOATS) {
#pragma GCC unroll 3
        for (std::size_t c = 0; c < 3; ++c) {
            const Widened a = widen(load(&colours[c][i]));
            const Widened b = widen(load(&colours[c][i + FLOATS]));
            const Doubles d0 = a.low - means[c];
            const Doubles d1 = a.high - means[c];
            const Doubles d2 = b.low - means[c];
            const Doubles d3 = b.high - means[c];
            partials[c][0] += d0 * d0;
            partials[c][1] += d1 * d1;
            partials[c][2] += d2 * d2;
            partials[c][3] += d3 * d3;
        }
    }
    return totals(partials);
}

// Writes the channel scaled by 1/norm (the lanes' length); false when a value is not certainly the in-order
// one.
[[gnu::always_inline]] inline bool scaleInLanes(const Patch::Channel& values, double mean, double norm,
                                                Patch::Channel& out) {
    using namespace patch_lanes;
    const double inverse = 1.0 / norm;
    const double shrink = inverse * (1 - WINDOW);
    const double grow = inverse * (1 + WINDOW);
    Words certain = Words{} - 1;
    for (std::size_t i = 0; i < CELLS; i += FLOATS) {
        const Widened v = widen(load(&values[i]));
        const Widened g = widen(narrow(v.low - mean, v.high - mean));  // float(d_i), as stored in order
        const Floats shrunk = narrow(g.low * shrink, g.high * shrink);
        const Floats grown = narrow(g.low * grow, g.high * grow);
        certain &= shrunk == grown;
        store(&out[i], shrunk);
    }
    return all(certain);
}

// The whole patch in lanes; false (with the channels half written) when a check fails.
bool normaliseInLanes(const Patch::Channels& colours, Patch::Channels& channels) {
    std::array<double, 3> sums{};
    if (!sumsInLanes(colours, sums)) {
        return false;
    }
    const std::array<double, 3> means{sums[0] / Patch::CELLS, sums[1] / Patch::CELLS, sums[2] / Patch::CELLS};
    const std::array<double, 3> squares = squaresInLanes(colours, means);
    for (std::size_t c = 0; c < 3; ++c) {
        const double norm = std::sqrt(squares[c]);
        if (norm < FLAT_BELOW) {
            channels[c].fill(0.0f);
        } else if (!(norm >= SCALED_FROM && norm <= std::numeric_limits<double>::max() &&
                     scaleInLanes(colours[c], means[c], norm, channels[c]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void PatchNormaliser::normalise(const Patch::Channels& colours, Patch::Channels& channels) {
    if (!normaliseInLanes(colours, channels)) {
        normaliseInOrder(colours, channels);
    }
}

}  // namespace veldrin::core
