#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace veldrin::core {

// The sampling pattern of a ring of one radius, at one scale, over `angles` directions.
//
// For angle k (θ = k·2π / angles) and each radial offset d of a band, the sample lies at
// roundToInt(r'·cos θ), roundToInt(r'·sin θ) from the centre, with r' = radius + d·scale raised to at
// least 1. The ring band straddles the ring (d = -1.5, -0.5, +0.5, +1.5); the inner band lies just inside it
// (d = -5, -4, -3). Each angle keeps its distinct (dx, dy) pairs in the order first produced, flat as
// dx0, dy0, dx1, dy1, …
struct RingProbe {
    std::vector<std::vector<std::int32_t>> ringOffsets;
    std::vector<std::vector<std::int32_t>> innerOffsets;
    std::int32_t angles = 0;

    // Fails with std::invalid_argument "Failed requirement." for a negative angle count.
    static RingProbe build(std::int32_t angles, std::int32_t radius, double scale);
};

// A RingProbe laid out for sampling a padded byte grid with the given row stride: offsets become index deltas
// and every angle takes SLOTS entries: flags (HAS_RING, HAS_INNER), four ring deltas, three inner deltas. A
// band with fewer distinct samples repeats its first one, which changes no "any sample is ..." test, so a
// walk reads a fixed pattern with no inner loop. Offsets of n or more pixels along either axis are dropped:
// from a centre inside an n-pixel image they always land outside it, where a sample neither hits nor counts
// as non-red, so they can never change a result.
struct FlatProbe {
    static constexpr std::int32_t SLOTS = 8;
    static constexpr std::int32_t HAS_RING = 1;
    static constexpr std::int32_t HAS_INNER = 2;

    std::int32_t angles = 0;
    std::vector<std::int32_t> steps;  // SLOTS per angle, angles in a scattered order (see the constructor)
    // The largest |dx| or |dy| of a kept sample of either band (0 when none is kept).
    std::int32_t reach = 0;

    FlatProbe(const RingProbe& probe, std::int32_t n, std::int32_t stride);
};

// Where the coarse pass keeps the mask as bits: two planes, the even columns and the odd columns, each row a
// run of `rowWords` 64-bit words, stored little-endian whatever the machine, whose bit (marginWords·64 + j)
// is pixel column 2j (plane 0) or 2j + 1 (plane 1). Rows and margins around the image are zero, so a shifted
// read never leaves the planes.
//
// After them come the pair planes, two per step (ex, ey) of PAIR_STEPS, laid out the same way: pixel (x, y)
// of pair plane s is red where (x, y) or (x + ex, y + ey) is. A ring band's samples lie along a ray, mostly
// one pixel apart, so one read of a pair plane stands for two samples.
struct RingPlaneLayout {
    struct Step {
        std::int32_t ex;
        std::int32_t ey;
    };
    // Right, down, down-right, down-left: every pair of neighbouring pixels is one of these, either way
    // round.
    static constexpr std::array<Step, 4> PAIR_STEPS{{{1, 0}, {0, 1}, {1, 1}, {-1, 1}}};
    // The mask's two planes, then two per pair step.
    static constexpr std::int32_t PLANES = 2 + 2 * static_cast<std::int32_t>(PAIR_STEPS.size());

    std::int32_t rowWords = 0;
    std::int32_t marginWords = 0;
    std::int64_t planeWords = 0;  // words of one plane, padding rows included
};

// A RingProbe's ring band laid out for the bit planes. The coarse centres of a row, x = 2j, are taken 56 at a
// time: for sample (dx, dy) = (2q + p, dy), the bits of centres j0 … j0 + 55 are bits j0 + q … of plane p,
// row y + dy, which one unaligned 8-byte read at a byte offset and a shift of 0..7 bring to bits 0..55.
// An angle's kept samples are taken in the order produced (outwards along the ray), and each one with the
// next, when that is a neighbour, is read once from a pair plane: so an angle takes 1 to 4 reads (2 for
// every angle at the 256-px side, against 3 or 4 samples). Angles are stored grouped by their number of
// reads, so that a pass reads a fixed pattern per group; an angle with no kept sample takes no read and
// never hits. The inner band is not needed here.
struct CoarseProbe {
    static constexpr std::int32_t LANES = 56;
    static constexpr std::int32_t MAX_READS = 4;

    struct Sample {
        std::int64_t byte;   // byte offset from the start of the centre row in plane 0, for centres 0..55
        std::int32_t shift;  // bit shift after the read, 0..7
    };
    std::int32_t angles = 0;
    // The reads of the angles with 1 read, then of those with 2 reads, and so on.
    std::vector<Sample> samples;
    // anglesWithReads[c]: how many angles take c reads.
    std::array<std::int32_t, MAX_READS + 1> anglesWithReads{};

    CoarseProbe(const RingProbe& probe, std::int32_t n, const RingPlaneLayout& layout);
};

}  // namespace veldrin::core
