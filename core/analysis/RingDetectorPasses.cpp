/*
 * Builds, in one row-by-row sweep, the red mask of a minimap together with its summed-area table
 * and two bit planes that pack the even and the odd columns of each row; it also orders found
 * icons and drops overlapping ones. buildMask writes only into the buffers of a
 * RingDetectorWorkspace, so that workspace must already be prepared for the image side. The vector
 * width is chosen on each call, after AVX2 support has been probed once. sortIcons is meant to run
 * before suppressOverlaps, which keeps the earlier of two overlapping icons.
 */
#include "analysis/RingDetectorPasses.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "veldrin/core/common/Rounding.h"

namespace veldrin::core::ring_passes {
namespace {

// Four 32-bit lanes (one SSE2 or NEON register); comparisons give 0 or -1 per lane.
using Lanes = std::int32_t __attribute__((vector_size(16)));

// Double.compare-style total order: -0.0 before 0.0, NaN after everything.
int totalCompare(double a, double b) {
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    // Equal or unordered pairs fall through to the bit patterns. -0.0 has the sign bit set, so it
    // reads as a negative integer and sorts before 0.0. Every NaN maps to one positive pattern
    // above that of +infinity, so two NaNs compare equal and a NaN sorts after all numbers.
    const auto bits = [](double v) {
        return std::isnan(v) ? INT64_C(0x7ff8000000000000) : std::bit_cast<std::int64_t>(v);
    };
    const std::int64_t x = bits(a);
    const std::int64_t y = bits(b);
    return x == y ? 0 : (x < y ? -1 : 1);
}

}  // namespace

namespace {

// buildMask with V pixels per prefilter step (a vector of 32-bit lanes, 4 or 8).
template <class V>
[[gnu::always_inline]] inline void buildMaskWith(const RgbImage& minimap, const RedTable& table,
                                                 RingDetectorWorkspace& ws) {
    constexpr std::int32_t LANES = sizeof(V) / sizeof(std::int32_t);
    static_assert(128 % LANES == 0);
    const std::int32_t n = ws.side();
    const std::size_t rowStride = static_cast<std::size_t>(n) + 1;
    const std::int64_t planeWords = ws.layout().planeWords;
    const std::int32_t marginWords = ws.layout().marginWords;
    const std::int32_t* pixels = minimap.data();
    // LANES pixels at a time are first checked against two necessary conditions of red (see RedTable); on a
    // minimap most pixels are dark or of the wrong hue and skip the table.
    const V leastMax = V{} + table.leastMax();
    const std::uint32_t channels = table.maxChannels();
    const V allowRed = V{} - static_cast<std::int32_t>(channels & 1u);
    const V allowGreen = V{} - static_cast<std::int32_t>((channels >> 1) & 1u);
    const V allowBlue = V{} - static_cast<std::int32_t>((channels >> 2) & 1u);
    for (std::int32_t y = 0; y < n; ++y) {
        const std::int32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(n);
        std::uint8_t* cells = ws.cell(0, y);
        const std::int32_t* above = ws.integral.data() + static_cast<std::size_t>(y) * rowStride;
        std::int32_t* sums = ws.integral.data() + static_cast<std::size_t>(y + 1) * rowStride;
        std::uint64_t* even = ws.planeRow(y) + marginWords;
        std::uint64_t* odd = even + planeWords;
        std::int32_t run = 0;
        // 128 columns at a time: one word of even columns and one of odd columns.
        for (std::int32_t x0 = 0; x0 < n; x0 += 128) {
            const std::int32_t end = std::min(n, x0 + 128);
            std::uint64_t evenBits = 0;
            std::uint64_t oddBits = 0;
            for (std::int32_t x = x0; x < end; x += LANES) {
                if (x + LANES <= end) {
                    V p;
                    std::memcpy(&p, row + x, sizeof p);
                    const V r = (p >> 16) & 255;
                    const V g = (p >> 8) & 255;
                    const V b = p & 255;
                    const V maxRedGreen = r > g ? r : g;
                    const V max = maxRedGreen > b ? maxRedGreen : b;
                    // Ties go to red first, then green, so each pixel has exactly one largest
                    // channel: r = g = 200, b = 10 counts as red-max.
                    const V redMax = (r >= g) & (r >= b);
                    const V greenMax = ~redMax & (g >= b);
                    const V blueMax = ~redMax & ~greenMax;
                    const V possible = (max >= leastMax) & ((redMax & allowRed) | (greenMax & allowGreen) |
                                                            (blueMax & allowBlue));
                    std::uint64_t words[LANES / 2];
                    std::memcpy(words, &possible, sizeof words);
                    // any is nonzero as soon as one lane of possible is -1, that is, one pixel
                    // passes both conditions.
                    std::uint64_t any = 0;
                    for (const std::uint64_t word : words) {
                        any |= word;
                    }
                    if (any == 0) {
                        std::memset(cells + x, RingDetectorWorkspace::NOT_RED, LANES);
                        V sum;
                        std::memcpy(&sum, above + x + 1, sizeof sum);
                        // No pixel of the step is red, so every column's running row count stays
                        // run, and each integral entry is the one above plus run.
                        sum += run;
                        std::memcpy(sums + x + 1, &sum, sizeof sum);
                        continue;
                    }
                }
                // Reached for a partial step at the block's end or a step where some pixel may be
                // red; the table decides each of its pixels. sums[i + 1] ends up counting red
                // pixels in rows 0..y and columns 0..i, while row 0 and column 0 of the integral
                // keep the zeros from prepare.
                for (std::int32_t i = x; i < std::min(x + LANES, end); ++i) {
                    const std::uint8_t red =
                        table.isRed(row[i]) ? RingDetectorWorkspace::RED : RingDetectorWorkspace::NOT_RED;
                    cells[i] = red;
                    run += red;
                    sums[i + 1] = above[i + 1] + run;
                    // Column i of a 128-column block lands on bit (i - x0) / 2 of its parity's
                    // word: x0 + 4 becomes bit 2 of the even word, and x0 + 5 bit 2 of the odd
                    // word.
                    const std::uint64_t bit = static_cast<std::uint64_t>(red) << ((i - x0) >> 1);
                    evenBits |= (i & 1) == 0 ? bit : 0;
                    oddBits |= (i & 1) != 0 ? bit : 0;
                }
            }
            // Word x0 / 128 of each plane row, counted past the left margin words.
            even[x0 / 128] = toLittleEndian(evenBits);
            odd[x0 / 128] = toLittleEndian(oddBits);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight 32-bit lanes (AVX2): the same per-lane tests, eight pixels per step.
using WideLanes = std::int32_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void buildMaskWide(const RgbImage& minimap, const RedTable& table,
                                                   RingDetectorWorkspace& ws) {
    buildMaskWith<WideLanes>(minimap, table, ws);
}
#endif

std::atomic<bool> wideVectorsAllowed{true};

}  // namespace

void allowWideVectors(bool allowed) {
    wideVectorsAllowed.store(allowed, std::memory_order_relaxed);
}

void buildMask(const RgbImage& minimap, const RedTable& table, RingDetectorWorkspace& ws) {
#if defined(__x86_64__) && defined(__GNUC__)
    // Probed once per process; the static's initialisation is thread-safe. The allow flag is read
    // on every call, so allowWideVectors takes effect from the next buildMask.
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && wideVectorsAllowed.load(std::memory_order_relaxed)) {
        buildMaskWide(minimap, table, ws);
        return;
    }
#endif
    buildMaskWith<Lanes>(minimap, table, ws);
}

void sortIcons(std::vector<EnemyIcon>& icons) {
    // Insertion sort: stable, allocation-free, and the list holds one icon per peak.
    const auto before = [](const EnemyIcon& a, const EnemyIcon& b) {
        // Higher coverage first, then higher thinness. before is strict, so equal icons are never
        // moved past each other and keep their input order.
        const int byCoverage = totalCompare(a.coverage, b.coverage);
        return byCoverage > 0 || (byCoverage == 0 && totalCompare(a.thinness, b.thinness) > 0);
    };
    for (std::size_t i = 1; i < icons.size(); ++i) {
        const EnemyIcon icon = icons[i];
        std::size_t j = i;
        while (j > 0 && before(icon, icons[j - 1])) {
            icons[j] = icons[j - 1];
            --j;
        }
        icons[j] = icon;
    }
}

std::vector<EnemyIcon> suppressOverlaps(const std::vector<EnemyIcon>& sorted) {
    std::vector<EnemyIcon> kept;
    kept.reserve(sorted.size());
    // Greedy: an icon is kept only if its centre lies at least 0.9 of the larger radius from every
    // icon kept so far. For radii 10 and 8 the limit is 9, so centres 8 apart overlap and centres
    // 9 apart do not. The first icon of an overlapping group in input order wins.
    for (const EnemyIcon& icon : sorted) {
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&icon](const EnemyIcon& k) {
            const double dx = icon.x - k.x;
            const double dy = icon.y - k.y;
            const double limit = 0.9 * std::max(icon.radius, k.radius);
            return dx * dx + dy * dy < limit * limit;
        });
        if (!overlaps) {
            kept.push_back(icon);
        }
    }
    return kept;
}

}  // namespace veldrin::core::ring_passes
