#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "analysis/patch/PatchSampler.h"
#include "common/Rounding.h"

// The sample positions of a sampler's centres, and the cache ids that let centres share cells.
namespace veldrin::core {

namespace {

// Sample position v split as RgbImage::sampleBilinear splits it: floor(v) as a saturating int, the fraction
// v − index and its complement. Within the int range the floor is taken by truncation (the conversion rounds
// towards zero, so a negative non-integer needs one less): the same integer as std::floor, without the
// library call that std::floor is on x86-64's base instruction set. NaN and values near or past the range
// take the saturating floor.
[[gnu::always_inline]] inline PatchSampler::AxisSample axisSample(double v) {
    std::int32_t index = 0;
    if (v > -2147483647.0 && v < 2147483647.0) {
        index = static_cast<std::int32_t>(v);
        index -= static_cast<double>(index) > v ? 1 : 0;
    } else {
        index = saturatingInt(std::floor(v));
    }
    const double t = v - index;
    return {index, t, 1 - t};
}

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
