#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::core {

// The sampling pattern of a ring of one radius, at one scale, over `angles` directions.
//
// For angle k (θ = k·2π / angles) and each radial offset d of a band, the sample lies at
// roundToInt(r'·cos θ), roundToInt(r'·sin θ) from the centre, with r' = radius + d·scale raised to at least 1.
// The ring band straddles the ring (d = -1.5, -0.5, +0.5, +1.5); the inner band lies just inside it
// (d = -5, -4, -3). Each angle keeps its distinct (dx, dy) pairs in the order first produced, flat as
// dx0, dy0, dx1, dy1, …
struct RingProbe {
    std::vector<std::vector<std::int32_t>> ringOffsets;
    std::vector<std::vector<std::int32_t>> innerOffsets;
    std::int32_t angles = 0;

    // Fails with std::invalid_argument "Failed requirement." for a negative angle count.
    static RingProbe build(std::int32_t angles, std::int32_t radius, double scale);
};

// A RingProbe laid out for sampling a padded byte grid with the given row stride: offsets become index
// deltas, and every angle is stored as [ringCount, innerCount, ring deltas…, inner deltas…], angle after
// angle, so that a probe walk reads one array front to back. Offsets of n or more pixels along either axis
// are dropped: from a centre inside an n-pixel image they always land outside it, where a sample neither hits
// nor counts as non-red, so they can never change a result.
struct FlatProbe {
    std::int32_t angles = 0;
    std::vector<std::int32_t> steps;

    FlatProbe(const RingProbe& probe, std::int32_t n, std::int32_t stride);
};

}  // namespace veldrin::core
