// The mask pass's vector helpers (in RedBounds.h) take and return 32-byte vectors in its AVX2 instance, where
// they are always inlined: GCC's warning that such a call would pass them differently without AVX does not
// concern them. Templates are instantiated at the end of the file, so it is off for all of it.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "analysis/Lanes.h"
#include "analysis/RedBounds.h"
#include "analysis/RingDetectorPasses.h"
#include "analysis/WideVectors.h"

namespace veldrin::core::ring_passes {
namespace {

// What a step of up to 8 pixels writes, by its red bits (bit i: pixel i is red): the mask cells (byte i of
// `cells`, RED or NOT_RED) and the red bits of its even and of its odd pixels, in order.
struct StepCells {
    std::uint64_t cells = 0;
    std::uint8_t even = 0;
    std::uint8_t odd = 0;
};

static_assert(RingDetectorWorkspace::RED == 1 && RingDetectorWorkspace::NOT_RED == 0);

constexpr std::array<StepCells, 256> STEP_CELLS = [] {
    std::array<StepCells, 256> steps{};
    for (std::uint32_t bits = 0; bits < 256; ++bits) {
        StepCells& step = steps[bits];
        for (std::uint32_t i = 0; i < 8; ++i) {
            const std::uint32_t bit = (bits >> i) & 1u;
            step.cells |= std::uint64_t{bit} << (8 * i);
            std::uint8_t& half = i % 2 == 0 ? step.even : step.odd;
            half = static_cast<std::uint8_t>(half | (bit << (i / 2)));
        }
    }
    return steps;
}();

// buildMask with V pixels per step (a vector of 32-bit lanes, 4 or 8).
template <class V, HueBranches BRANCHES>
[[gnu::always_inline]] inline void buildMaskWith(const RgbImage& minimap, const RedTable& table,
                                                 RingDetectorWorkspace& ws) {
    constexpr std::int32_t LANES = sizeof(V) / sizeof(std::int32_t);
    static_assert(128 % LANES == 0 && LANES <= 8);
    const std::int32_t n = ws.side();
    const std::size_t rowStride = static_cast<std::size_t>(n) + 1;
    const std::int64_t planeWords = ws.layout().planeWords;
    const std::int32_t marginWords = ws.layout().marginWords;
    const std::int32_t* pixels = minimap.data();
    // Most pixels of a minimap are dark or of the wrong hue: a step whose pixels all fail two cheap necessary
    // conditions of red is written as not red at once. The other steps are decided by the colour bounds, and
    // when those are not exact, the pixels within them by the table.
    const RedBoundLanes<V> bounds(table.bounds());
    const bool exact = table.bounds().exact;
    for (std::int32_t y = 0; y < n; ++y) {
        const std::int32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(n);
        std::uint8_t* cells = ws.cell(0, y);
        const std::int32_t* above = ws.integral.data() + static_cast<std::size_t>(y) * rowStride;
        std::int32_t* sums = ws.integral.data() + static_cast<std::size_t>(y + 1) * rowStride;
        std::uint64_t* even = ws.planeRow(y) + marginWords;
        std::uint64_t* odd = even + planeWords;
        std::int32_t run = 0;  // red pixels of the row so far, and in every lane of runLanes
        V runLanes{};
        // 128 columns at a time: one word of even columns and one of odd columns.
        for (std::int32_t x0 = 0; x0 < n; x0 += 128) {
            const std::int32_t end = std::min(n, x0 + 128);
            std::uint64_t evenBits = 0;
            std::uint64_t oddBits = 0;
            std::int32_t x = x0;
            for (; x + LANES <= end; x += LANES) {
                V p;
                std::memcpy(&p, row + x, sizeof p);
                V sum;
                std::memcpy(&sum, above + x + 1, sizeof sum);
                if (laneBits(mayBeRed<BRANCHES>(p, bounds)) == 0) {
                    std::memset(cells + x, RingDetectorWorkspace::NOT_RED, LANES);
                    sum += runLanes;
                    std::memcpy(sums + x + 1, &sum, sizeof sum);
                    continue;
                }
                std::uint32_t red = laneBits(withinRedBounds<BRANCHES>(LaneColours<V>(p), bounds));
                if (!exact) {
                    for (std::uint32_t within = red; within != 0; within &= within - 1) {
                        const auto i = static_cast<std::int32_t>(std::countr_zero(within));
                        red &= table.isRed(row[x + i]) ? ~0u : ~(1u << i);
                    }
                }
                const StepCells& step = STEP_CELLS[red];
                const std::uint64_t stepCells = toLittleEndian(step.cells);
                std::memcpy(cells + x, &stepCells, LANES);
                // Byte i of the product: the red pixels among 0..i (at most 8, so no byte carries).
                const std::uint64_t counts = step.cells * UINT64_C(0x0101010101010101);
                V runs;
                spreadBytes(counts, runs);
                sum += runs + runLanes;
                std::memcpy(sums + x + 1, &sum, sizeof sum);
                run += static_cast<std::int32_t>((counts >> (8 * (LANES - 1))) & 0xFFu);
                runLanes = V{} + run;
                const std::int32_t at = (x - x0) >> 1;
                evenBits |= std::uint64_t{step.even} << at;
                oddBits |= std::uint64_t{step.odd} << at;
            }
            // The last pixels of a row whose side is not a multiple of LANES.
            for (std::int32_t i = x; i < end; ++i) {
                const std::uint8_t red =
                    table.isRed(row[i]) ? RingDetectorWorkspace::RED : RingDetectorWorkspace::NOT_RED;
                cells[i] = red;
                run += red;
                sums[i + 1] = above[i + 1] + run;
                const std::uint64_t bit = static_cast<std::uint64_t>(red) << ((i - x0) >> 1);
                evenBits |= (i & 1) == 0 ? bit : 0;
                oddBits |= (i & 1) != 0 ? bit : 0;
            }
            even[x0 / 128] = toLittleEndian(evenBits);
            odd[x0 / 128] = toLittleEndian(oddBits);
        }
    }
}

#ifdef VELDRIN_WIDE_LANES
__attribute__((target("avx2"))) void buildMaskWide(const RgbImage& minimap, const RedTable& table,
                                                   RingDetectorWorkspace& ws) {
    if (table.bounds().maxChannels == 1) {
        buildMaskWith<WideLanes, HueBranches::RED_ONLY>(minimap, table, ws);
    } else {
        buildMaskWith<WideLanes, HueBranches::ALL>(minimap, table, ws);
    }
}
#endif

}  // namespace

void buildMask(const RgbImage& minimap, const RedTable& table, RingDetectorWorkspace& ws) {
#ifdef VELDRIN_WIDE_LANES
    if (useWideVectors()) {
        buildMaskWide(minimap, table, ws);
        return;
    }
#endif
    if (table.bounds().maxChannels == 1) {
        buildMaskWith<Lanes, HueBranches::RED_ONLY>(minimap, table, ws);
    } else {
        buildMaskWith<Lanes, HueBranches::ALL>(minimap, table, ws);
    }
}

}  // namespace veldrin::core::ring_passes
