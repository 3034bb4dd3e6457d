#include "PatchNormaliser.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// The 32-byte lane helpers are always inlined into AVX2 code (see PatchLanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"
#include "PatchLanes.h"

namespace veldrin::core {
namespace {

constexpr std::size_t CELLS = Patch::CELLS;

// ---- Means ------------------------------------------------------------------------------------------------
//
// When every value is +0 or a float in [2^-13, 255], the sum is the same in every order. A float of at least
// 2^-13 is an integer multiple of 2^-13 · 2^-23 = 2^-36 (its last significand bit is worth no less), and so
// is 0. Any partial sum, in any order, adds some of the values: a multiple of 2^-36 between 0 and
// 448 · 255 < 2^17 = 2^53 · 2^-36, which a double holds exactly. So every addition is exact and every order
// gives the exact sum, as the in-order loop does. Cell values are means of pixels in 0..255, so the check
// fails only for nearly black cells blended from a far pixel (and for NaN or negative input).
constexpr std::uint32_t LEAST_EXACT_BITS = std::bit_cast<std::uint32_t>(0x1p-13f);
constexpr std::uint32_t MOST_EXACT_BITS = std::bit_cast<std::uint32_t>(255.0f);

double sumInOrder(const Patch::Channel& values) {
    double sum = 0.0;
    for (const float v : values) {
        sum += static_cast<double>(v);
    }
    return sum;
}

template <class L>
[[gnu::always_inline]] inline std::array<double, 3> channelSums(const std::array<Patch::Channel, 3>& colours) {
    using Doubles = typename L::Doubles;
    using Words = typename L::Words;
    std::array<Doubles, 3> low{};
    std::array<Doubles, 3> high{};
    // Over all three channels: the least of (bits − 1), where +0 wraps to the top and so drops out, and the
    // most of the bits. With the sign bit clear, float order is the order of the bits.
    Words least = Words{} - 1;
    Words most{};
    for (std::size_t i = 0; i < CELLS; i += L::FLOATS) {
#pragma GCC unroll 3
        for (std::size_t c = 0; c < 3; ++c) {
            const float* values = &colours[c][i];
            const Words bits = L::bits(L::load(values));
            least = bits - 1 < least ? bits - 1 : least;
            most = bits > most ? bits : most;
            low[c] += L::widen(L::loadHalf(values));
            high[c] += L::widen(L::loadHalf(values + L::DOUBLES));
        }
    }
    if (L::least(least) >= LEAST_EXACT_BITS - 1 && L::most(most) <= MOST_EXACT_BITS) {
        return {L::total(low[0] + high[0]), L::total(low[1] + high[1]), L::total(low[2] + high[2])};
    }
    return {sumInOrder(colours[0]), sumInOrder(colours[1]), sumInOrder(colours[2])};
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
// window's width against a float's spacing) the channel is computed in order.
//
// The flat test is safe the same way: norm is within 451u of norm', far inside the 2^-40 margins below. A
// length that is not finite (NaN or infinite input) is computed in order.
constexpr double WINDOW = 0x1p-42;
constexpr double FLAT_BELOW = 1e-6 * (1 - 0x1p-40);
constexpr double SCALED_FROM = 1e-6 * (1 + 0x1p-40);

// One channel with the in-order arithmetic.
void normaliseInOrder(const Patch::Channel& values, double mean, Patch::Channel& out) {
    double squares = 0.0;
    for (std::size_t i = 0; i < CELLS; ++i) {
        const double d = static_cast<double>(values[i]) - mean;
        out[i] = static_cast<float>(d);
        squares += d * d;
    }
    const double norm = std::sqrt(squares);
    if (norm < 1e-6) {
        out.fill(0.0f);
        return;
    }
    for (float& v : out) {
        v = static_cast<float>(static_cast<double>(v) / norm);
    }
}

// The three sums of squares, added in lanes.
template <class L>
[[gnu::always_inline]] inline std::array<double, 3> squareSums(const std::array<Patch::Channel, 3>& colours,
                                                                const std::array<double, 3>& means) {
    using Doubles = typename L::Doubles;
    std::array<Doubles, 3> low{};
    std::array<Doubles, 3> high{};
    for (std::size_t i = 0; i < CELLS; i += L::FLOATS) {
#pragma GCC unroll 3
        for (std::size_t c = 0; c < 3; ++c) {
            const float* values = &colours[c][i];
            const Doubles dLow = L::widen(L::loadHalf(values)) - means[c];
            const Doubles dHigh = L::widen(L::loadHalf(values + L::DOUBLES)) - means[c];
            low[c] += dLow * dLow;
            high[c] += dHigh * dHigh;
        }
    }
    return {L::total(low[0] + high[0]), L::total(low[1] + high[1]), L::total(low[2] + high[2])};
}

// Writes the channel scaled by 1/norm (the lanes' length) and tells whether every value is certainly the
// in-order one.
template <class L>
[[gnu::always_inline]] inline bool scaleChannel(const Patch::Channel& values, double mean, double norm,
                                                Patch::Channel& out) {
    const double inverse = 1.0 / norm;
    const double shrink = inverse * (1 - WINDOW);
    const double grow = inverse * (1 + WINDOW);
    typename L::HalfMask uncertain{};
    for (std::size_t i = 0; i < CELLS; i += L::DOUBLES) {
        const typename L::Doubles g = L::widen(L::narrow(L::widen(L::loadHalf(&values[i])) - mean));
        const typename L::HalfFloats shrunk = L::narrow(g * shrink);
        const typename L::HalfFloats grown = L::narrow(g * grow);
        uncertain |= shrunk != grown;
        L::storeHalf(&out[i], shrunk);
    }
    for (std::size_t k = 0; k < L::DOUBLES; ++k) {
        if (uncertain[k] != 0) {
            return false;
        }
    }
    return true;
}

template <class L>
[[gnu::always_inline]] inline void normaliseWith(const std::array<Patch::Channel, 3>& colours,
                                                  std::array<Patch::Channel, 3>& channels) {
    const std::array<double, 3> sums = channelSums<L>(colours);
    const std::array<double, 3> means{sums[0] / Patch::CELLS, sums[1] / Patch::CELLS, sums[2] / Patch::CELLS};
    const std::array<double, 3> squares = squareSums<L>(colours, means);
    for (std::size_t c = 0; c < 3; ++c) {
        const double norm = std::sqrt(squares[c]);
        if (norm < FLAT_BELOW) {
            channels[c].fill(0.0f);
        } else if (!(norm >= SCALED_FROM && norm <= std::numeric_limits<double>::max() &&
                     scaleChannel<L>(colours[c], means[c], norm, channels[c]))) {
            normaliseInOrder(colours[c], means[c], channels[c]);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VELDRIN_WIDE_NORMALISER 1
__attribute__((target("avx2"))) void normaliseWide(const std::array<Patch::Channel, 3>& colours,
                                                   std::array<Patch::Channel, 3>& channels) {
    normaliseWith<WideLanes>(colours, channels);
}
#endif

}  // namespace

void PatchNormaliser::normalise(const std::array<Patch::Channel, 3>& colours,
                                std::array<Patch::Channel, 3>& channels, bool wide) {
#ifdef VELDRIN_WIDE_NORMALISER
    if (wide) {
        normaliseWide(colours, channels);
        return;
    }
#endif
    (void)wide;
    normaliseWith<NarrowLanes>(colours, channels);
}

}  // namespace veldrin::core
