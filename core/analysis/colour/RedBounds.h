#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "analysis/colour/Lanes.h"

namespace veldrin::core {

// Integer bounds around the red colours of one colour table, so that vector code can decide many pixels at
// once without looking each one up.
//
// The bounds measure a colour (r, g, b) by its largest channel max, its span = max − min, the branch that
// Hsv::hue takes (0: red is the maximum, on ties too; 1: green; 2: blue) and that branch's difference of the
// two other channels, diff = g − b, b − r or r − g:
//
//   max ≥ leastMax
//   span / max ≥ satNum / satDen                                      (saturation)
//   hueLoNum[k] / hueLoDen[k] ≤ diff / span ≤ hueHiNum[k] / hueHiDen[k]   (hue, for branch k)
//
// Each bound is the extreme of the table's red colours in its measure, so every red colour lies within all
// of them. Hsv's value, saturation and hue are monotone in max, span / max and diff / span (within a
// branch), so the bounds enclose nothing else unless the range of hues leaves a gap inside one branch;
// greys fail the saturation bound. `exact` says that the table checked this over all 2^24 colours: then a
// colour is red exactly when it lies within the bounds. Fractions are compared by cross-multiplication of
// integers within ±255, exact in 32-bit lanes. A fraction with denominator 0 (1/0, −1/0) is the starting
// extreme, left where no red colour moved it.
struct RedBounds {
    std::int32_t leastMax = 256;
    std::int32_t satNum = 1;
    std::int32_t satDen = 0;
    std::array<std::int32_t, 3> hueLoNum{1, 1, 1};
    std::array<std::int32_t, 3> hueLoDen{0, 0, 0};
    std::array<std::int32_t, 3> hueHiNum{-1, -1, -1};
    std::array<std::int32_t, 3> hueHiDen{0, 0, 0};
    // Bit k set when some red colour has branch k: a cheaper necessary condition than the hue bounds.
    std::uint32_t maxChannels = 0;
    bool exact = false;
};

// The bounds broadcast to every lane (made once per pass over an image).
struct RedBoundLanes {
    explicit RedBoundLanes(const RedBounds& b)
        : leastMax(Lanes{} + b.leastMax),
          satNum(Lanes{} + b.satNum),
          satDen(Lanes{} + b.satDen),
          loNum{Lanes{} + b.hueLoNum[0], Lanes{} + b.hueLoNum[1], Lanes{} + b.hueLoNum[2]},
          loDen{Lanes{} + b.hueLoDen[0], Lanes{} + b.hueLoDen[1], Lanes{} + b.hueLoDen[2]},
          hiNum{Lanes{} + b.hueHiNum[0], Lanes{} + b.hueHiNum[1], Lanes{} + b.hueHiNum[2]},
          hiDen{Lanes{} + b.hueHiDen[0], Lanes{} + b.hueHiDen[1], Lanes{} + b.hueHiDen[2]},
          redFloor(Lanes{} + (std::min(b.leastMax, 255) << 16)),
          allowRed(Lanes{} - static_cast<std::int32_t>(b.maxChannels & 1u)),
          allowGreen(Lanes{} - static_cast<std::int32_t>((b.maxChannels >> 1) & 1u)),
          allowBlue(Lanes{} - static_cast<std::int32_t>((b.maxChannels >> 2) & 1u)) {}

    Lanes leastMax;
    Lanes satNum;
    Lanes satDen;
    Lanes loNum[3];
    Lanes loDen[3];
    Lanes hiNum[3];
    Lanes hiDen[3];
    Lanes
        redFloor;  // leastMax in each lane's red byte (256, no red colour at all, never takes the byte tests)
    Lanes allowRed;
    Lanes allowGreen;
    Lanes allowBlue;
};

// The channels of packed 0xAARRGGBB pixels, with the measures both tests below need.
struct LaneColours {
    Lanes r;
    Lanes g;
    Lanes b;
    Lanes maxGreenBlue;
    Lanes max;
    Lanes redMax;    // -1 where red is the maximum (Hsv::hue's first branch)
    Lanes greenMax;  // -1 where green is, red being smaller

    [[gnu::always_inline]] explicit LaneColours(const Lanes& pixels)
        : r((pixels >> 16) & 255), g((pixels >> 8) & 255), b(pixels & 255) {
        maxGreenBlue = g > b ? g : b;
        max = r > maxGreenBlue ? r : maxGreenBlue;
        redMax = r >= maxGreenBlue;
        greenMax = ~redMax & (g >= b);
    }
};

// Which hue branches the tests below consider: all three, or, for tables whose red colours all have red as
// their maximum (maxChannels == 1, as for every range of hues around red), the first alone, which takes
// fewer operations and gives the same answers there.
enum class HueBranches { ALL, RED_ONLY };

// -1 in the lanes whose maximum is large enough and in a branch that has red colours: two cheap necessary
// conditions, for skipping dark and wrongly tinted pixels before the full bounds.
template <HueBranches BRANCHES>
[[gnu::always_inline]] inline Lanes mayBeRed(const Lanes& pixels, const RedBoundLanes& bounds) {
    if constexpr (BRANCHES == HueBranches::RED_ONLY) {
        // Red ≥ max(green, blue, leastMax), byte by byte: green and blue are shifted up into the red byte
        // and the unsigned byte maxima compared there (the other bytes' results are dropped).
        const auto own = std::bit_cast<LaneBytes>(pixels);
        const auto green = std::bit_cast<LaneBytes>(pixels << 8);
        const auto blue = std::bit_cast<LaneBytes>(pixels << 16);
        const auto floor = std::bit_cast<LaneBytes>(bounds.redFloor);
        LaneBytes top = green > blue ? green : blue;
        top = top > floor ? top : floor;
        top = own > top ? own : top;
        return std::bit_cast<Lanes>(top == own) << 8;  // the red byte's answer in the sign bit
    } else {
        const LaneColours c(pixels);
        const Lanes blueMax = ~c.redMax & ~c.greenMax;
        return (c.max >= bounds.leastMax) & ((c.redMax & bounds.allowRed) | (c.greenMax & bounds.allowGreen) |
                                             (blueMax & bounds.allowBlue));
    }
}

// -1 in the lanes within all the bounds: every red colour, and (with exact bounds) only red colours.
template <HueBranches BRANCHES>
[[gnu::always_inline]] inline Lanes withinRedBounds(const LaneColours& c, const RedBoundLanes& bounds) {
    const Lanes minGreenBlue = c.g < c.b ? c.g : c.b;
    if constexpr (BRANCHES == HueBranches::RED_ONLY) {
        // The other branches' bounds admit no colour (bounds.allowGreen and allowBlue are 0).
        const Lanes span = c.r - minGreenBlue;
        const Lanes diff = c.g - c.b;
        return c.redMax & (c.r >= bounds.leastMax) & (span * bounds.satDen >= bounds.satNum * c.r) &
               (diff * bounds.loDen[0] >= bounds.loNum[0] * span) &
               (diff * bounds.hiDen[0] <= bounds.hiNum[0] * span);
    } else {
        const Lanes min = c.r < minGreenBlue ? c.r : minGreenBlue;
        const Lanes span = c.max - min;
        const Lanes diff = c.redMax ? c.g - c.b : (c.greenMax ? c.b - c.r : c.r - c.g);
        const Lanes loNum = c.redMax ? bounds.loNum[0] : (c.greenMax ? bounds.loNum[1] : bounds.loNum[2]);
        const Lanes loDen = c.redMax ? bounds.loDen[0] : (c.greenMax ? bounds.loDen[1] : bounds.loDen[2]);
        const Lanes hiNum = c.redMax ? bounds.hiNum[0] : (c.greenMax ? bounds.hiNum[1] : bounds.hiNum[2]);
        const Lanes hiDen = c.redMax ? bounds.hiDen[0] : (c.greenMax ? bounds.hiDen[1] : bounds.hiDen[2]);
        return (c.max >= bounds.leastMax) & (span * bounds.satDen >= bounds.satNum * c.max) &
               (diff * loDen >= loNum * span) & (diff * hiDen <= hiNum * span);
    }
}

}  // namespace veldrin::core
