#include "analysis/patch/PatchCorrelator.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "analysis/patch/PatchLanes.h"

namespace veldrin::core {
namespace {

// Products in float, each channel's dot product summed in double in cell order; the N·3 sums proceed side by
// side only so that they overlap.
template <std::size_t N>
void znccInOrder(const Patch& p, const Patch* const* others, double* out) {
    std::array<std::array<double, 3>, N> dots{};
    const auto& a = p.channels();
    for (std::size_t i = 0; i < Patch::CELLS; ++i) {
#pragma GCC unroll 4
        for (std::size_t t = 0; t < N; ++t) {
#pragma GCC unroll 3
            for (std::size_t c = 0; c < 3; ++c) {
                const float product = a[c][i] * others[t]->channels()[c][i];
                dots[t][c] += static_cast<double>(product);
            }
        }
    }
    for (std::size_t t = 0; t < N; ++t) {
        out[t] = (0.0 + dots[t][0] + dots[t][1] + dots[t][2]) / 3;
    }
}

void znccInOrder(const Patch& p, const Patch* const* others, std::size_t count, double* out) {
    switch (count) {
        case 3:
            znccInOrder<3>(p, others, out);
            break;
        case 2:
            znccInOrder<2>(p, others, out);
            break;
        default:
            znccInOrder<1>(p, others, out);
            break;
    }
}

// When the dot products may be summed in any order. Patches come only from PatchNormaliser (or are the zero
// patch), so each channel of a patch whose values are finite is all zeros or has length at most 1 + 2^-22:
// its values are within a few float roundings of a unit vector. By Cauchy–Schwarz the float products
// p_i = fl(a_i·b_i) of two such channels have Σ|p_i| ≤ (1 + 2^-24)(1 + 2^-22)² < 2. If every nonzero |p_i|
// is at least 2^-29, each p_i is an integer multiple of 2^-29 · 2^-23 = 2^-52, and so is every partial sum
// in any order, of magnitude below 2 = 2^53 · 2^-52: a double holds it exactly. So every addition is exact
// and every order gives the exact sum, the in-order one included (an exact zero is +0 both ways, as both
// start from +0).
//
// The lanes check every product as they go: its magnitude's bits (sign cleared, read as a signed integer, in
// the order of the magnitudes) are 0 or at least those of 2^-29. A value that is not finite makes its sum
// infinite or NaN (no sum with such a term is finite), which is checked at the end. Either failure sends the
// batch through the in-order loop.
constexpr std::int32_t LEAST_EXACT_BITS = std::bit_cast<std::int32_t>(0x1p-29f);

// The same products, summed in lanes; false (and out untouched) when the check above fails.
template <std::size_t N>
bool znccInLanes(const Patch& p, const Patch* const* others, double* out) {
    using namespace patch_lanes;
    // Two partial sums per patch and channel.
    std::array<std::array<std::array<Doubles, 2>, 3>, N> dots{};
    Words exact = Words{} - 1;
    const auto& a = p.channels();
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < Patch::CELLS; i += FLOATS) {
            const Floats values = load(&a[c][i]);
#pragma GCC unroll 3
            for (std::size_t t = 0; t < N; ++t) {
                const Floats products = values * load(&others[t]->channels()[c][i]);
                const Words magnitude = bits(products) & 0x7fffffff;
                exact &= (magnitude == 0) | (magnitude >= LEAST_EXACT_BITS);
                const Widened wide = widen(products);
                dots[t][c][0] += wide.low;
                dots[t][c][1] += wide.high;
            }
        }
    }
    if (!all(exact)) {
        return false;
    }
    std::array<std::array<double, 3>, N> sums{};
    for (std::size_t t = 0; t < N; ++t) {
        for (std::size_t c = 0; c < 3; ++c) {
            sums[t][c] = total(dots[t][c][0] + dots[t][c][1]);
            if (!std::isfinite(sums[t][c])) {
                return false;
            }
        }
    }
    for (std::size_t t = 0; t < N; ++t) {
        out[t] = (0.0 + sums[t][0] + sums[t][1] + sums[t][2]) / 3;
    }
    return true;
}

bool znccInLanes(const Patch& p, const Patch* const* others, std::size_t count, double* out) {
    switch (count) {
        case 3:
            return znccInLanes<3>(p, others, out);
        case 2:
            return znccInLanes<2>(p, others, out);
        default:
            return znccInLanes<1>(p, others, out);
    }
}

}  // namespace

void PatchCorrelator::zncc(const Patch& patch, const Patch* const* others, std::size_t count, double* out) {
    if (!znccInLanes(patch, others, count, out)) {
        znccInOrder(patch, others, count, out);
    }
}

}  // namespace veldrin::core
