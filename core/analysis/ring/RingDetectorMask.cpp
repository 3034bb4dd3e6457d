#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "analysis/colour/Lanes.h"
#include "analysis/colour/RedBounds.h"
#include "analysis/ring/RingDetectorPasses.h"

namespace veldrin::core::ring_passes {
namespace {

// What a step of four pixels writes, by its red bits (bit i: pixel i is red): the mask cells (RED or
// NOT_RED), the red bits of its even and of its odd pixels in order, and in lane i the red
// pixels among 0..i (for the integral image's row sums).
struct StepCells {
    std::array<std::uint8_t, LANES> cells{};
    std::uint8_t even = 0;
    std::uint8_t odd = 0;
    Lanes prefix{};
};

static_assert(RingDetectorWorkspace::RED == 1 && RingDetectorWorkspace::NOT_RED == 0);

const std::array<StepCells, 1u << LANES>& stepCells() {
    static const std::array<StepCells, 1u << LANES> steps = [] {
        std::array<StepCells, 1u << LANES> all{};
        for (std::uint32_t bits = 0; bits < all.size(); ++bits) {
            StepCells& step = all[bits];
            std::int32_t run = 0;
            for (std::uint32_t i = 0; i < LANES; ++i) {
                const std::uint32_t bit = (bits >> i) & 1u;
                step.cells[i] = static_cast<std::uint8_t>(bit);
                std::uint8_t& half = i % 2 == 0 ? step.even : step.odd;
                half = static_cast<std::uint8_t>(half | (bit << (i / 2)));
                run += static_cast<std::int32_t>(bit);
                step.prefix[i] = run;
            }
        }
        return all;
    }();
    return steps;
}

// buildMask for tables whose red colours take the given hue branches.
template <HueBranches BRANCHES>
void buildMaskWith(const RgbImage& minimap, const RedTable& table, RingDetectorWorkspace& ws) {
    static_assert(128 % LANES == 0);
    const std::array<StepCells, 1u << LANES>& steps = stepCells();
    const std::int32_t n = ws.side();
    const std::size_t rowStride = static_cast<std::size_t>(n) + 1;
    const std::int64_t planeWords = ws.layout().planeWords;
    const std::int32_t marginWords = ws.layout().marginWords;
    const std::int32_t* pixels = minimap.data();
    // Most pixels of a minimap are dark or of the wrong hue: a step whose pixels all fail two cheap necessary
    // conditions of red is written as not red at once. The other steps are decided by the colour bounds, and
    // when those are not exact, the pixels within them by the table.
    const RedBoundLanes bounds(table.bounds());
    const bool exact = table.bounds().exact;
    for (std::int32_t y = 0; y < n; ++y) {
        const std::int32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(n);
        std::uint8_t* cells = ws.cell(0, y);
        const std::int32_t* above = ws.integral.data() + static_cast<std::size_t>(y) * rowStride;
        std::int32_t* sums = ws.integral.data() + static_cast<std::size_t>(y + 1) * rowStride;
        std::uint64_t* even = ws.planeRow(y) + marginWords;
        std::uint64_t* odd = even + planeWords;
        std::int32_t run = 0;  // red pixels of the row so far, and in every lane of runLanes
        Lanes runLanes{};
        // 128 columns at a time: one word of even columns and one of odd columns.
        for (std::int32_t x0 = 0; x0 < n; x0 += 128) {
            const std::int32_t end = std::min(n, x0 + 128);
            std::uint64_t evenBits = 0;
            std::uint64_t oddBits = 0;
            std::int32_t x = x0;
            for (; x + LANES <= end; x += LANES) {
                Lanes p;
                std::memcpy(&p, row + x, sizeof p);
                Lanes sum;
                std::memcpy(&sum, above + x + 1, sizeof sum);
                // Two steps at once when both are plainly not red (one lane test for eight pixels).
                if (x + 2 * LANES <= end) {
                    Lanes next;
                    std::memcpy(&next, row + x + LANES, sizeof next);
                    if (laneBits(mayBeRed<BRANCHES>(p, bounds) | mayBeRed<BRANCHES>(next, bounds)) == 0) {
                        Lanes nextSum;
                        std::memcpy(&nextSum, above + x + LANES + 1, sizeof nextSum);
                        std::memset(cells + x, RingDetectorWorkspace::NOT_RED, 2 * LANES);
                        sum += runLanes;
                        nextSum += runLanes;
                        std::memcpy(sums + x + 1, &sum, sizeof sum);
                        std::memcpy(sums + x + LANES + 1, &nextSum, sizeof nextSum);
                        x += LANES;
                        continue;
                    }
                }
                if (laneBits(mayBeRed<BRANCHES>(p, bounds)) == 0) {
                    std::memset(cells + x, RingDetectorWorkspace::NOT_RED, LANES);
                    sum += runLanes;
                    std::memcpy(sums + x + 1, &sum, sizeof sum);
                    continue;
                }
                std::uint32_t red = laneBits(withinRedBounds<BRANCHES>(LaneColours(p), bounds));
                if (!exact) {
                    for (std::uint32_t within = red; within != 0; within &= within - 1) {
                        const auto i = static_cast<std::int32_t>(std::countr_zero(within));
                        red &= table.isRed(row[x + i]) ? ~0u : ~(1u << i);
                    }
                }
                const StepCells& step = steps[red];
                std::memcpy(cells + x, step.cells.data(), LANES);
                sum += step.prefix + runLanes;
                std::memcpy(sums + x + 1, &sum, sizeof sum);
                run += step.prefix[LANES - 1];
                runLanes = Lanes{} + run;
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

}  // namespace

void buildMask(const RgbImage& minimap, const RedTable& table, RingDetectorWorkspace& ws) {
    // Tables whose red colours all have red as their largest channel (every range of hues around red) take
    // the cheaper red-only tests.
    if (table.bounds().maxChannels == 1) {
        buildMaskWith<HueBranches::RED_ONLY>(minimap, table, ws);
    } else {
        buildMaskWith<HueBranches::ALL>(minimap, table, ws);
    }
}

}  // namespace veldrin::core::ring_passes
