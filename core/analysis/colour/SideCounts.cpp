#include "analysis/colour/SideCounts.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "analysis/colour/Lanes.h"
#include "analysis/colour/RedBounds.h"

namespace veldrin::core {
namespace {

// Red pixels among the even columns of row[first, end), first even. Each step tests LANES neighbouring
// pixels and keeps the even columns' lanes: runs then need no gathering, and the last step of a run is moved
// back to end there, its lanes before the previous step's end dropped, so no pixel is read twice or past
// the run.
template <HueBranches BRANCHES>
[[gnu::always_inline]] inline std::int32_t countRun(const std::int32_t* row, std::int32_t first,
                                                    std::int32_t end, const RedTable& table,
                                                    const RedBoundLanes& bounds) {
    constexpr std::uint32_t ALL_LANES = (1u << LANES) - 1;
    constexpr std::uint32_t EVEN_LANES = ALL_LANES / 3;  // 0b…0101
    std::int32_t count = 0;
    if (end - first < LANES) {
        for (std::int32_t x = first; x < end; x += 2) {
            count += table.isRed(row[x]) ? 1 : 0;
        }
        return count;
    }
    for (std::int32_t x = first; x < end;) {
        std::uint32_t keep = EVEN_LANES;
        std::int32_t at = x;
        if (x + LANES > end) {
            at = end - LANES;
            keep = ((at & 1) == 0 ? EVEN_LANES : EVEN_LANES << 1) & ~((1u << (x - at)) - 1) & ALL_LANES;
        }
        x += LANES;
        Lanes p;
        std::memcpy(&p, row + at, sizeof p);
        if ((laneBits(mayBeRed<BRANCHES>(p, bounds)) & keep) == 0) {
            continue;
        }
        std::uint32_t red = laneBits(withinRedBounds<BRANCHES>(LaneColours(p), bounds)) & keep;
        if (!table.bounds().exact) {
            for (std::uint32_t within = red; within != 0; within &= within - 1) {
                const auto i = static_cast<std::int32_t>(std::countr_zero(within));
                red &= table.isRed(row[at + i]) ? ~0u : ~(1u << i);
            }
        }
        count += std::popcount(red);
    }
    return count;
}

template <HueBranches BRANCHES>
SideCounts countWith(const RgbImage& minimap, const RedTable& table) {
    const std::int32_t width = minimap.width();
    const std::int32_t n = std::min(width, minimap.height());
    const std::int32_t* pixels = minimap.data();
    const RedBoundLanes bounds(table.bounds());
    // The rounded quotient never decreases as x − y grows, so the top-right test holds for every difference
    // from some first one on and the bottom-left test for every difference up to some last one. Both are
    // found by evaluating the same quotient; each row then reads only its two outer runs, never the band.
    const auto quotient = [n](std::int32_t diff) { return static_cast<double>(diff) / n; };
    std::int32_t firstTopRight = 0;
    while (firstTopRight < n && !(quotient(firstTopRight) > 0.25)) {
        ++firstTopRight;
    }
    std::int32_t lastBottomLeft = 0;
    while (lastBottomLeft > -n && !(quotient(lastBottomLeft) < -0.25)) {
        --lastBottomLeft;
    }
    SideCounts counts;
    for (std::int32_t y = 0; y < n; y += 2) {
        const std::int32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // Even columns from y + firstTopRight on, and up to y + lastBottomLeft.
        const std::int32_t rightStart = std::max(0, y + firstTopRight);
        counts.topRight += countRun<BRANCHES>(row, rightStart + (rightStart & 1), n, table, bounds);
        const std::int32_t leftEnd = std::min(n - 1, y + lastBottomLeft);
        counts.bottomLeft += countRun<BRANCHES>(row, 0, leftEnd + 1, table, bounds);
    }
    return counts;
}

}  // namespace

SideCounts countSideRed(const RgbImage& minimap, const RedTable& table) {
    // Tables whose red colours all have red as their largest channel take the cheaper red-only tests.
    return table.bounds().maxChannels == 1 ? countWith<HueBranches::RED_ONLY>(minimap, table)
                                           : countWith<HueBranches::ALL>(minimap, table);
}

}  // namespace veldrin::core
