#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "PatchSampler.h"
#include "WideVectors.h"
#include "veldrin/core/common/Rounding.h"

// The sample positions of a sampler's centres, and the cache ids that let centres share cells.
namespace veldrin::core {

#if defined(__x86_64__) && defined(__GNUC__)
#define VELDRIN_WIDE_FLOORS 1
#endif

namespace {

// Sample position v split as RgbImage::sampleBilinear splits it: floor(v) as a saturating int, the fraction
// v − index and its complement.
[[gnu::always_inline]] inline PatchSampler::AxisSample axisSample(double v) {
    const std::int32_t index = saturatingInt(std::floor(v));
    const double t = v - index;
    return {index, t, 1 - t};
}

#ifdef VELDRIN_WIDE_FLOORS
// The floors of n positions, one instruction each where the baseline instruction set has none (floor is
// exact, so any instruction for it gives the same value); false when one of them is not an int (NaN, or
// beyond the int range), which the caller then handles one by one.
__attribute__((target("avx2"))) bool floorsWide(const double* positions, double* floors, std::size_t n) {
    bool inRange = true;
    for (std::size_t i = 0; i < n; ++i) {
        floors[i] = std::floor(positions[i]);
        inRange &= floors[i] >= -2147483648.0 && floors[i] <= 2147483647.0;
    }
    return inRange;
}
#endif

}  // namespace

void PatchSampler::fillPositions(double first, AxisSample* table) const {
    // Position of sub-sample k of column c: (centre − radius) + cell·(c + (k + 0.5)/f), less half a pixel.
    const std::size_t f = static_cast<std::size_t>(f_);
    std::array<double, Patch::MAX_SUB_SAMPLES> within{};
    for (std::size_t k = 0; k < f; ++k) {
        within[k] = (static_cast<double>(k) + 0.5) / f_;
    }
    std::array<double, TABLE> positions;
    const std::size_t n = Patch::GRID * f;
    for (std::size_t c = 0; c < Patch::GRID; ++c) {
        for (std::size_t k = 0; k < f; ++k) {
            positions[c * f + k] = first + cell_ * (static_cast<double>(c) + within[k]) - 0.5;
        }
    }
#ifdef VELDRIN_WIDE_FLOORS
    if (useWideVectors()) {
        std::array<double, TABLE> floors;
        if (floorsWide(positions.data(), floors.data(), n)) {
            for (std::size_t i = 0; i < n; ++i) {
                const auto index = static_cast<std::int32_t>(floors[i]);
                const double t = positions[i] - index;
                table[i] = {index, t, 1 - t};
            }
            return;
        }
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
        table[i] = axisSample(positions[i]);
    }
}

void PatchSampler::prepare(Axis& axis, std::size_t centre) {
    const std::size_t f = static_cast<std::size_t>(f_);
    std::array<AxisSample, TABLE>& table = axis.samples[centre];
    fillPositions(axis.centres[centre] - radius_, table.data());

    enum class Match { NONE, NEAR, SAME };
    const auto compareColumns = [&](std::size_t otherCentre, std::size_t a, std::size_t b) {
        const AxisSample* p = &table[a * f];
        const AxisSample* q = &axis.samples[otherCentre][b * f];
        Match match = Match::SAME;
        for (std::size_t k = 0; k < f; ++k) {
            if (p[k].index != q[k].index || !(std::abs(p[k].t - q[k].t) <= NEAR_FRACTION)) {
                return Match::NONE;
            }
            if (std::bit_cast<std::uint64_t>(p[k].t) != std::bit_cast<std::uint64_t>(q[k].t)) {
                match = Match::NEAR;
            }
        }
        return match;
    };
    // Ids already given to this centre's columns: a patch's cells must have distinct slots, even when
    // degenerate radii put several columns of one centre at (nearly) the same positions.
    std::array<bool, MAX_IDS> taken{};
    // Per other centre, the column offset of the last match: centres lie whole cells apart, so one offset
    // usually serves every column and is tried first.
    std::array<std::ptrdiff_t, MAX_CENTRES> hint{};
    for (std::size_t c = 0; c < Patch::GRID; ++c) {
        // An exact match wins over a near one; a centre one cell away repeats the neighbouring columns of the
        // others, so only columns up to two apart are compared.
        std::size_t nearOther = MAX_CENTRES;
        std::size_t nearColumn = 0;
        bool same = false;
        for (std::size_t other = 0; other < centre && !same; ++other) {
            if (!axis.prepared[other]) {
                continue;
            }
            for (const std::ptrdiff_t d : {hint[other], std::ptrdiff_t{0}, std::ptrdiff_t{-1},
                                           std::ptrdiff_t{1}, std::ptrdiff_t{-2}, std::ptrdiff_t{2}}) {
                const std::ptrdiff_t candidate = static_cast<std::ptrdiff_t>(c) + d;
                if (candidate < 0 || candidate >= static_cast<std::ptrdiff_t>(Patch::GRID)) {
                    continue;
                }
                const auto b = static_cast<std::size_t>(candidate);
                if (taken[axis.ids[other][b]]) {
                    continue;
                }
                const Match match = compareColumns(other, c, b);
                if (match == Match::NONE) {
                    continue;
                }
                hint[other] = d;
                if (match == Match::SAME) {
                    axis.ids[centre][c] = axis.ids[other][b];
                    axis.variants[centre][c] = axis.variants[other][b];
                    same = true;
                } else if (nearOther == MAX_CENTRES) {
                    nearOther = other;
                    nearColumn = b;
                }
                break;  // another column of the same centre lies a cell away
            }
        }
        if (!same) {
            axis.ids[centre][c] = nearOther != MAX_CENTRES ? axis.ids[nearOther][nearColumn]
                                                           : static_cast<std::uint8_t>(axis.nextId++);
            axis.variants[centre][c] = static_cast<std::uint8_t>(centre);
        }
        taken[axis.ids[centre][c]] = true;
    }

    axis.prepared[centre] = true;
}

}  // namespace veldrin::core
