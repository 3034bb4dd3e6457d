#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "analysis/ring/RingDetectorPasses.h"
#include "common/Rounding.h"

// The coarse pass and the peak picking.
//
// The ring probe is evaluated for 56 centres of a row at once: each probe sample of an angle, or pair of
// neighbouring samples, is one shifted 64-bit read of the mask's bit planes or pair planes, the reads of an
// angle are OR-ed into its hit bits, and the hit bits
// of the 32 angles are summed by bit-sliced counters. This yields every centre's hit count exactly; the early
// exit of a single walk (misses > limit gives coverage 0) depends only on the final miss count, so it is
// applied afterwards. The box-sum prefilter is then checked for the few centres whose count can matter.
namespace veldrin::core::ring_passes {
namespace {

// Angles of every coarse probe, whatever the configuration says.
constexpr std::int32_t COARSE_ANGLES = 32;
// Bits of a hit counter: counts go up to 32.
constexpr std::size_t COUNTER_BITS = 6;
// The low bit of each byte of a word.
constexpr std::uint64_t LANE_BYTES = 0x0101010101010101u;

// Carry-save adder: a + b + c = 2·high + low, lane by lane.
void carrySave(std::uint64_t& high, std::uint64_t& low, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    const std::uint64_t u = a ^ b;
    high = (a & b) | (u & c);
    low = u ^ c;
}

// The bit-sliced sum of 32 one-bit lanes (Harley–Seal): bit b of a lane's count in count[b].
std::array<std::uint64_t, COUNTER_BITS> sum32(const std::array<std::uint64_t, 32>& v) {
    std::uint64_t ones = 0;
    std::uint64_t twos = 0;
    std::uint64_t fours = 0;
    std::uint64_t eights = 0;
    std::uint64_t sixteens = 0;
    std::uint64_t thirtyTwos = 0;
    for (std::size_t i = 0; i < 32; i += 16) {
        std::uint64_t twosA = 0;
        std::uint64_t twosB = 0;
        std::uint64_t foursA = 0;
        std::uint64_t foursB = 0;
        std::uint64_t eightsA = 0;
        std::uint64_t eightsB = 0;
        std::uint64_t sixteensA = 0;
        carrySave(twosA, ones, ones, v[i], v[i + 1]);
        carrySave(twosB, ones, ones, v[i + 2], v[i + 3]);
        carrySave(foursA, twos, twos, twosA, twosB);
        carrySave(twosA, ones, ones, v[i + 4], v[i + 5]);
        carrySave(twosB, ones, ones, v[i + 6], v[i + 7]);
        carrySave(foursB, twos, twos, twosA, twosB);
        carrySave(eightsA, fours, fours, foursA, foursB);
        carrySave(twosA, ones, ones, v[i + 8], v[i + 9]);
        carrySave(twosB, ones, ones, v[i + 10], v[i + 11]);
        carrySave(foursA, twos, twos, twosA, twosB);
        carrySave(twosA, ones, ones, v[i + 12], v[i + 13]);
        carrySave(twosB, ones, ones, v[i + 14], v[i + 15]);
        carrySave(foursB, twos, twos, twosA, twosB);
        carrySave(eightsB, fours, fours, foursA, foursB);
        carrySave(sixteensA, eights, eights, eightsA, eightsB);
        thirtyTwos |= sixteens & sixteensA;  // 16 + 16 only once all 32 inputs are in
        sixteens ^= sixteensA;
    }
    return {ones, twos, fours, eights, sixteens, thirtyTwos};
}

// Hit bits of the angles with READS reads each, from `sample` on; returns the first sample after them.
template <std::int32_t READS>
const CoarseProbe::Sample* orReadsOf(const unsigned char* group, const CoarseProbe::Sample* sample,
                                     std::int32_t angles, std::uint64_t*& hits) {
    for (std::int32_t k = 0; k < angles; ++k, sample += READS) {
        std::uint64_t bits = loadLittleEndian(group + sample[0].byte) >> sample[0].shift;
        for (std::int32_t i = 1; i < READS; ++i) {
            bits |= loadLittleEndian(group + sample[i].byte) >> sample[i].shift;
        }
        *hits++ = bits;
    }
    return sample;
}

// Every angle's hit bits for the group of centres whose plane bits start at `group`, in the probe's angle
// order (the counts do not depend on it).
void orReads(const CoarseProbe& probe, const unsigned char* group, std::uint64_t* hits) {
    static_assert(CoarseProbe::MAX_READS == 4);
    const CoarseProbe::Sample* sample = probe.samples.data();
    sample = orReadsOf<1>(group, sample, probe.anglesWithReads[1], hits);
    sample = orReadsOf<2>(group, sample, probe.anglesWithReads[2], hits);
    sample = orReadsOf<3>(group, sample, probe.anglesWithReads[3], hits);
    orReadsOf<4>(group, sample, probe.anglesWithReads[4], hits);
    std::fill_n(hits, probe.anglesWithReads[0], std::uint64_t{0});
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

// Whether no neighbour of cell (cx, cy) within two grid steps beats it: a greater value, or an equal one
// earlier in raster order.
bool isPeak(const std::uint8_t* coarse, std::int64_t cells, std::int64_t cx, std::int64_t cy) {
    const std::uint8_t v = coarse[cy * cells + cx];
    for (std::int64_t j = -2; j <= 2; ++j) {
        const std::int64_t yy = cy + j;
        if (yy < 0 || yy >= cells) {
            continue;
        }
        for (std::int64_t i = -2; i <= 2; ++i) {
            const std::int64_t xx = cx + i;
            if ((i == 0 && j == 0) || xx < 0 || xx >= cells) {
                continue;
            }
            const std::uint8_t w = coarse[yy * cells + xx];
            if (w > v || (w == v && (j < 0 || (j == 0 && i < 0)))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool coarsePass(const RingDetectorConfig& config, RadiusRange radii, double scale,
                RingDetectorWorkspace& ws) {
    const std::int32_t n = ws.side();
    const double c = config.minCoverage;
    // A coarse centre can become a peak only with coverage >= c - 0.1; below that it can neither be a peak
    // nor beat one, so its value may as well stay 0.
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
    ws.buildPairPlanes();
    for (std::int64_t r = radii.first; r <= radii.last; r += 2) {
        const CoarseProbe& probe = ws.coarseProbe(COARSE_ANGLES, static_cast<std::int32_t>(r), scale);
        // Half-sizes of the box inside the ring (the square inscribed in the inner band) and of the box
        // around it.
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
            const auto* row =
                reinterpret_cast<const unsigned char*>(ws.planeRow(static_cast<std::int32_t>(y)));
            const std::int64_t innerTop = clamp(y - a);
            const std::int64_t innerBottom = clamp(y + a + 1);
            std::uint8_t* best = ws.coarse.data() + (y / 2) * cells;
            for (std::size_t w = 0; w < words; ++w) {
                const std::int64_t firstLane = static_cast<std::int64_t>(w) * CoarseProbe::LANES;
                const std::int64_t lanes = std::min<std::int64_t>(CoarseProbe::LANES, cells - firstLane);
                // Every outer box of the group's centres lies in this one.
                if (boxCount(integral, rowStride, top, bottom, clamp(2 * firstLane - o),
                             clamp(2 * (firstLane + lanes - 1) + o + 1)) < threshold) {
                    continue;
                }
                // 56 lanes are 7 bytes of plane bits.
                const unsigned char* group = row + 7 * static_cast<std::int64_t>(w);
                std::array<std::uint64_t, COARSE_ANGLES> hits;  // every entry written below
                orReads(probe, group, hits.data());
                const std::array<std::uint64_t, COUNTER_BITS> count = sum32(hits);
                std::uint64_t candidates =
                    atLeast(count.data(), keepHits) & ((std::uint64_t{1} << lanes) - 1);
                while (candidates != 0) {
                    const std::int32_t lane = std::countr_zero(candidates);
                    candidates &= candidates - 1;
                    const std::int64_t j = firstLane + lane;
                    // A count that does not beat the centre's best of the smaller radii changes nothing,
                    // whatever its boxes say.
                    const std::int32_t value = laneCount(count.data(), lane);
                    if (value <= best[j]) {
                        continue;
                    }
                    const std::int64_t x = 2 * j;
                    const std::int32_t outer =
                        boxCount(integral, rowStride, top, bottom, clamp(x - o), clamp(x + o + 1));
                    const std::int32_t inner =
                        boxCount(integral, rowStride, innerTop, innerBottom, clamp(x - a), clamp(x + a + 1));
                    if (outer - inner < threshold) {
                        continue;
                    }
                    best[j] = static_cast<std::uint8_t>(value);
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
    //
    // A peak is never below the maximum of its 5×5 neighbourhood, so that maximum (a zero border stands for
    // the missing neighbours, which never beat a count of at least 1) is taken first for 16 cells at a time,
    // and only cells that reach both it and the threshold are checked neighbour by neighbour.
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    const auto load = [](const std::uint8_t* p) {
        Bytes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const auto max = [](Bytes a, Bytes b) { return a > b ? a : b; };
    constexpr std::int64_t BORDER = RingDetectorWorkspace::PEAK_BORDER;
    const std::int64_t cells = (ws.side() + 1) / 2;
    const std::int64_t stride = ws.peakStride();
    std::uint8_t* padded = ws.peakCells.data();
    std::uint8_t* rowMaxima = ws.peakRowMaxima.data();
    for (std::int64_t cy = 0; cy < cells; ++cy) {
        std::memcpy(padded + (cy + BORDER) * stride + BORDER, ws.coarse.data() + cy * cells,
                    static_cast<std::size_t>(cells));
    }
    // rowMaxima[r·stride + cx]: the maximum of padded row r over columns cx … cx + 4 (map columns cx − 2 …
    // cx + 2).
    for (std::int64_t r = 0; r < cells + 2 * BORDER; ++r) {
        const std::uint8_t* row = padded + r * stride;
        for (std::int64_t cx = 0; cx < cells; cx += 16) {
            const Bytes m =
                max(max(max(load(row + cx), load(row + cx + 1)), max(load(row + cx + 2), load(row + cx + 3))),
                    load(row + cx + 4));
            std::memcpy(rowMaxima + r * stride + cx, &m, sizeof m);
        }
    }
    ws.peaks.clear();
    const Bytes least = Bytes{} + static_cast<std::uint8_t>(needHits);
    for (std::int64_t cy = 0; cy < cells; ++cy) {
        const std::uint8_t* column = rowMaxima + cy * stride;  // padded rows cy … cy + 4
        const std::uint8_t* values = padded + (cy + BORDER) * stride + BORDER;
        for (std::int64_t first = 0; first < cells; first += 16) {
            const Bytes around =
                max(max(max(load(column + first), load(column + stride + first)),
                        max(load(column + 2 * stride + first), load(column + 3 * stride + first))),
                    load(column + 4 * stride + first));
            const Bytes v = load(values + first);
            // Lanes past the map read the zero padding and never reach needHits >= 1.
            const auto pass = (v >= least) & (v >= around);
            std::uint64_t halves[2];
            std::memcpy(halves, &pass, sizeof halves);
            for (std::size_t h = 0; h < 2; ++h) {
                for (std::uint64_t candidates = toLittleEndian(halves[h]) & (LANE_BYTES << 7);
                     candidates != 0; candidates &= candidates - 1) {
                    const std::int64_t cx =
                        first + 8 * static_cast<std::int64_t>(h) + std::countr_zero(candidates) / 8;
                    if (isPeak(ws.coarse.data(), cells, cx, cy)) {
                        ws.peaks.push_back(static_cast<std::int32_t>(2 * cx));
                        ws.peaks.push_back(static_cast<std::int32_t>(2 * cy));
                    }
                }
            }
        }
    }
}

}  // namespace veldrin::core::ring_passes
