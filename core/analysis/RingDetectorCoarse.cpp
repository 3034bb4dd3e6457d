#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include "analysis/RingDetectorPasses.h"
#include "veldrin/core/common/Rounding.h"

// The coarse pass and the peak picking.
//
// The ring probe is evaluated for 64 centres of a row at once: each probe sample of an angle is one shifted
// 64-bit read of the mask's bit planes, the reads of an angle are OR-ed into its hit bits, and the hit bits of
// the 32 angles are summed by bit-sliced counters. This yields every centre's hit count exactly; the early
// exit of a single walk (misses > limit gives coverage 0) depends only on the final miss count, so it is
// applied afterwards. The box-sum prefilter is then checked for the few centres whose count can matter.
namespace veldrin::core::ring_passes {
namespace {

// Angles of every coarse probe, whatever the configuration says.
constexpr std::int32_t COARSE_ANGLES = 32;
// Bits of a hit counter: counts go up to 32.
constexpr std::size_t COUNTER_BITS = 6;

// 64 bits of a plane row starting `shift` bits into word 0 (the second shift keeps shift 0 defined).
std::uint64_t bitsAt(const std::uint64_t* word, std::int32_t shift) {
    return (word[0] >> shift) | ((word[1] << 1) << (63 - shift));
}

// Lanes whose bit-sliced count (bit b of lane j in count[b], bit j) is at least k.
std::uint64_t atLeast(const std::uint64_t* count, std::int32_t k) {
    std::uint64_t greater = 0;
    std::uint64_t equal = ~std::uint64_t{0};
    for (std::size_t b = COUNTER_BITS; b-- > 0;) {
        if (((k >> b) & 1) == 0) {
            greater |= equal & count[b];
        } else {
            equal &= count[b];
        }
    }
    return greater | equal;
}

std::int32_t laneCount(const std::uint64_t* count, std::int32_t lane) {
    std::int32_t value = 0;
    for (std::size_t b = 0; b < COUNTER_BITS; ++b) {
        value |= static_cast<std::int32_t>((count[b] >> lane) & 1) << b;
    }
    return value;
}

}  // namespace

bool coarsePass(const RingDetectorConfig& config, RadiusRange radii, double scale, RingDetectorWorkspace& ws) {
    const std::int32_t n = ws.side();
    const double c = config.minCoverage;
    // A coarse centre can become a peak only with coverage >= c - 0.1; below that it can neither be a peak nor
    // beat one, so its value may as well stay 0.
    const double peakThreshold = c + (-0.1);
    std::int32_t needHits = 1;
    while (needHits <= COARSE_ANGLES && !(needHits / static_cast<double>(COARSE_ANGLES) >= peakThreshold)) {
        ++needHits;
    }
    if (needHits > COARSE_ANGLES) {
        return false;
    }
    // A walk with more misses than this gives coverage 0 (the limit is at least 0 whenever needHits <= 32).
    const std::int32_t earlyExit = truncToInt((1 - (c - 0.1)) * COARSE_ANGLES);
    // Least hit count whose value is kept.
    const std::int32_t keepHits = std::max(needHits, COARSE_ANGLES - earlyExit);

    std::fill(ws.coarse.begin(), ws.coarse.end(), std::uint8_t{0});
    const std::int64_t cells = (n + 1) / 2;
    const auto words = static_cast<std::size_t>(ws.coarseWords());
    const std::int64_t rowStride = static_cast<std::int64_t>(n) + 1;
    const std::int32_t* integral = ws.integral.data();
    const std::int32_t m = roundToInt(2 * scale);
    const auto clamp = [n](std::int64_t v) { return std::clamp<std::int64_t>(v, 0, n); };
    for (std::int64_t r = radii.first; r <= radii.last; r += 2) {
        const CoarseProbe& probe = ws.coarseProbe(COARSE_ANGLES, static_cast<std::int32_t>(r), scale);
        // Half-sizes of the box inside the ring (the square inscribed in the inner band) and of the box around it.
        const std::int64_t a = truncToInt((static_cast<double>(r) - 2.5 * scale) / std::sqrt(2.0));
        const std::int64_t o = r + m + 1;
        // Three quarters of a one-pixel circle at the wanted coverage must be red between the two boxes.
        const double threshold = c * 0.75 * 2 * std::numbers::pi * static_cast<double>(r);
        for (std::int64_t y = 0; y < n; y += 2) {
            const std::int64_t top = clamp(y - o);
            const std::int64_t bottom = clamp(y + o + 1);
            // The whole band of rows bounds every outer box of the row.
            if (boxCount(integral, rowStride, top, bottom, 0, n) < threshold) {
                continue;
            }
            const std::uint64_t* row = ws.planeRow(static_cast<std::int32_t>(y));
            const std::int64_t innerTop = clamp(y - a);
            const std::int64_t innerBottom = clamp(y + a + 1);
            std::uint8_t* best = ws.coarse.data() + (y / 2) * cells;
            for (std::size_t w = 0; w < words; ++w) {
                const std::int64_t firstLane = static_cast<std::int64_t>(w) * 64;
                const std::int64_t lanes = std::min<std::int64_t>(64, cells - firstLane);
                // Every outer box of the word's centres lies in this one.
                if (boxCount(integral, rowStride, top, bottom, clamp(2 * firstLane - o),
                             clamp(2 * (firstLane + lanes - 1) + o + 1)) < threshold) {
                    continue;
                }
                std::array<std::uint64_t, COUNTER_BITS> count{};
                const CoarseProbe::Sample* sample = probe.samples.data();
                for (const std::int32_t samples : probe.counts) {
                    std::uint64_t hit = 0;
                    for (std::int32_t i = 0; i < samples; ++i, ++sample) {
                        hit |= bitsAt(row + sample->word + static_cast<std::int64_t>(w), sample->shift);
                    }
                    for (std::uint64_t& bit : count) {  // ripple-carry add of one bit per lane
                        const std::uint64_t carry = bit & hit;
                        bit ^= hit;
                        hit = carry;
                    }
                }
                std::uint64_t candidates = atLeast(count.data(), keepHits);
                if (lanes < 64) {
                    candidates &= (std::uint64_t{1} << lanes) - 1;
                }
                while (candidates != 0) {
                    const std::int32_t lane = std::countr_zero(candidates);
                    candidates &= candidates - 1;
                    const std::int64_t j = firstLane + lane;
                    const std::int64_t x = 2 * j;
                    const std::int32_t outer =
                        boxCount(integral, rowStride, top, bottom, clamp(x - o), clamp(x + o + 1));
                    const std::int32_t inner =
                        boxCount(integral, rowStride, innerTop, innerBottom, clamp(x - a), clamp(x + a + 1));
                    if (outer - inner < threshold) {
                        continue;
                    }
                    const std::int32_t value = laneCount(count.data(), lane);
                    if (value > best[j]) {
                        best[j] = static_cast<std::uint8_t>(value);
                    }
                }
            }
        }
    }
    pickPeaks(needHits, ws);
    return true;
}

void pickPeaks(std::int32_t needHits, RingDetectorWorkspace& ws) {
    // Peaks: cells that reach the threshold and that no neighbour within two grid steps beats (a greater
    // value, or an equal one earlier in raster order).
    const std::int64_t cells = (ws.side() + 1) / 2;
    ws.peaks.clear();
    for (std::int64_t cy = 0; cy < cells; ++cy) {
        for (std::int64_t cx = 0; cx < cells; ++cx) {
            const std::uint8_t v = ws.coarse[cy * cells + cx];
            if (v < needHits) {
                continue;
            }
            bool peak = true;
            for (std::int64_t j = -2; j <= 2 && peak; ++j) {
                const std::int64_t yy = cy + j;
                if (yy < 0 || yy >= cells) {
                    continue;
                }
                for (std::int64_t i = -2; i <= 2 && peak; ++i) {
                    const std::int64_t xx = cx + i;
                    if ((i == 0 && j == 0) || xx < 0 || xx >= cells) {
                        continue;
                    }
                    const std::uint8_t w = ws.coarse[yy * cells + xx];
                    peak = !(w > v || (w == v && (j < 0 || (j == 0 && i < 0))));
                }
            }
            if (peak) {
                ws.peaks.push_back(static_cast<std::int32_t>(2 * cx));
                ws.peaks.push_back(static_cast<std::int32_t>(2 * cy));
            }
        }
    }
}

}  // namespace veldrin::core::ring_passes
