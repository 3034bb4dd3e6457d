#include "PatchNormaliser.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#define VELDRIN_WIDE_NORMALISER 1
// The lane helpers are always inlined into AVX2 code (see PatchLanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"
#include "PatchLanes.h"
#endif

namespace veldrin::core {
namespace {

constexpr std::size_t CELLS = Patch::CELLS;

// The in-order arithmetic. The three channels are walked together only so that their sums proceed side by
// side (in named variables: GCC keeps array accumulators in memory here).
void normaliseInOrder(const std::array<Patch::Channel, 3>& colours, std::array<Patch::Channel, 3>& channels) {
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

#ifdef VELDRIN_WIDE_NORMALISER

// ---- Means ------------------------------------------------------------------------------------------------
//
// When every value is +0 or a float in [2^-13, 255], the sum is the same in every order. A float of at least
// 2^-13 is an integer multiple of 2^-13 · 2^-23 = 2^-36 (its last significand bit is worth no less), and so
// is 0. Any partial sum, in any order, adds some of the values: a multiple of 2^-36 between 0 and
// 448 · 255 < 2^17 = 2^53 · 2^-36, which a double holds exactly. So every addition is exact and every order
// gives the exact sum, as the in-order loop does. Cell values are means of pixels in 0..255, so the check
// fails only for nearly black cells blended from a far pixel (and for NaN or negative input); the patch is
// then computed in order.
constexpr std::uint32_t LEAST_EXACT_BITS = std::bit_cast<std::uint32_t>(0x1p-13f);
constexpr std::uint32_t MOST_EXACT_BITS = std::bit_cast<std::uint32_t>(255.0f);

// The three channel sums added in lanes; false when the check above fails.
[[gnu::always_inline]] inline bool sumsInLanes(const std::array<Patch::Channel, 3>& colours,
                                               std::array<double, 3>& sums) {
    using Doubles = PatchLanes::Doubles;
    using Words = PatchLanes::Words;
    std::array<Doubles, 3> low{};
    std::array<Doubles, 3> high{};
    // Over all three channels: the least of (bits − 1), where +0 wraps to the top and so drops out, and the
    // most of the bits. With the sign bit clear, float order is the order of the bits.
    Words least = Words{} - 1;
    Words most{};
    for (std::size_t i = 0; i < CELLS; i += PatchLanes::FLOATS) {
#pragma GCC unroll 3
        for (std::size_t c = 0; c < 3; ++c) {
            const float* values = &colours[c][i];
            const Words bits = PatchLanes::bits(PatchLanes::load(values));
            least = bits - 1 < least ? bits - 1 : least;
            most = bits > most ? bits : most;
            low[c] += PatchLanes::widen(PatchLanes::loadHalf(values));
            high[c] += PatchLanes::widen(PatchLanes::loadHalf(values + PatchLanes::DOUBLES));
        }
    }
    if (PatchLanes::least(least) < LEAST_EXACT_BITS - 1 || PatchLanes::most(most) > MOST_EXACT_BITS) {
        return false;
    }
    for (std::size_t c = 0; c < 3; ++c) {
        sums[c] = PatchLanes::total(low[c] + high[c]);
    }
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
[[gnu::always_inline]] inline std::array<double, 3> squaresInLanes(
    const std::array<Patch::Channel, 3>& colours, const std::array<double, 3>& means) {
    using Doubles = PatchLanes::Doubles;
    std::array<Doubles, 3> low{};
    std::array<Doubles, 3> high{};
    for (std::size_t i = 0; i < CELLS; i += PatchLanes::FLOATS) {
#pragma GCC unroll 3
        for (std::size_t c = 0; c < 3; ++c) {
            const float* values = &colours[c][i];
            const Doubles dLow = PatchLanes::widen(PatchLanes::loadHalf(values)) - means[c];
            const Doubles dHigh =
                PatchLanes::widen(PatchLanes::loadHalf(values + PatchLanes::DOUBLES)) - means[c];
            low[c] += dLow * dLow;
            high[c] += dHigh * dHigh;
        }
    }
    return {PatchLanes::total(low[0] + high[0]), PatchLanes::total(low[1] + high[1]),
            PatchLanes::total(low[2] + high[2])};
}

// Writes the channel scaled by 1/norm (the lanes' length); false when a value is not certainly the in-order
// one.
[[gnu::always_inline]] inline bool scaleInLanes(const Patch::Channel& values, double mean, double norm,
                                                Patch::Channel& out) {
    const double inverse = 1.0 / norm;
    const double shrink = inverse * (1 - WINDOW);
    const double grow = inverse * (1 + WINDOW);
    PatchLanes::HalfMask uncertain{};
    for (std::size_t i = 0; i < CELLS; i += PatchLanes::DOUBLES) {
        const PatchLanes::Doubles g =
            PatchLanes::widen(PatchLanes::narrow(PatchLanes::widen(PatchLanes::loadHalf(&values[i])) - mean));
        const PatchLanes::HalfFloats shrunk = PatchLanes::narrow(g * shrink);
        const PatchLanes::HalfFloats grown = PatchLanes::narrow(g * grow);
        uncertain |= shrunk != grown;
        PatchLanes::storeHalf(&out[i], shrunk);
    }
    for (std::size_t k = 0; k < PatchLanes::DOUBLES; ++k) {
        if (uncertain[k] != 0) {
            return false;
        }
    }
    return true;
}

// The whole patch in lanes; false (with the channels half written) when a check fails.
__attribute__((target("avx2"))) bool normaliseInLanes(const std::array<Patch::Channel, 3>& colours,
                                                      std::array<Patch::Channel, 3>& channels) {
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

#endif

}  // namespace

void PatchNormaliser::normalise(const std::array<Patch::Channel, 3>& colours,
                                std::array<Patch::Channel, 3>& channels, bool wide) {
#ifdef VELDRIN_WIDE_NORMALISER
    if (wide && normaliseInLanes(colours, channels)) {
        return;
    }
#endif
    (void)wide;
    normaliseInOrder(colours, channels);
}

}  // namespace veldrin::core
