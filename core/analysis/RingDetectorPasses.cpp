#include "analysis/RingDetectorPasses.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "veldrin/core/common/Rounding.h"

namespace veldrin::core::ring_passes {
namespace {

// Angles of every coarse probe, whatever the configuration says.
constexpr std::int32_t COARSE_ANGLES = 32;
// Refinement candidates whose scores differ by at most this much count as equally good.
constexpr double TIE_EPSILON = 1e-9;

// Red pixels in rows [top, bottom) × columns [left, right) of the integral image; 0 for an empty box.
std::int32_t boxCount(const std::int32_t* integral, std::int64_t rowStride, std::int64_t top, std::int64_t bottom,
                      std::int64_t left, std::int64_t right) {
    if (right <= left || bottom <= top) {
        return 0;
    }
    return integral[bottom * rowStride + right] - integral[top * rowStride + right] -
           integral[bottom * rowStride + left] + integral[top * rowStride + left];
}

// Hits of a probe at a centre, or -1 once more than missLimit angles have missed. An angle hits when one of
// its ring samples is red; cells outside the image are neither.
std::int32_t coarseHits(const FlatProbe& probe, const std::uint8_t* centre, std::int32_t missLimit) {
    const std::int32_t* step = probe.steps.data();
    std::int32_t misses = 0;
    for (std::int32_t k = 0; k < probe.angles; ++k) {
        const std::int32_t ringCount = step[0];
        const std::int32_t innerCount = step[1];
        const std::int32_t* ring = step + 2;
        step = ring + ringCount + innerCount;
        bool hit = false;
        for (std::int32_t i = 0; i < ringCount && !hit; ++i) {
            hit = centre[ring[i]] == RingDetectorWorkspace::RED;
        }
        if (!hit && ++misses > missLimit) {
            return -1;
        }
    }
    return probe.angles - misses;
}

// score = coverage + 0.5 · thinness, from the counts of hit and thin angles.
double candidateScore(std::int32_t hits, std::int32_t thins, std::int32_t angles) {
    const double coverage = static_cast<double>(hits) / angles;
    const double thinness = static_cast<double>(thins) / angles;
    return coverage + 0.5 * thinness;
}

// Walks a fine probe at a centre, counting hit angles and thin angles (hit, and some inner sample inside the
// image is not red). Stops early, returning false, as soon as the candidate can no longer matter: when
// `stopMisses` angles have missed (its coverage can no longer reach the threshold, or the early-exit limit
// made it 0), or when even all remaining angles hitting and being thin would leave its score at or below
// `scoreFloor` (best − 1e-9), so that it would neither become best nor join the ties. The score only grows
// with the two counts, so the bound is exact.
bool walkFine(const FlatProbe& probe, const std::uint8_t* centre, std::int64_t stopMisses, double scoreFloor,
              std::int32_t& hits, std::int32_t& thins) {
    const std::int32_t angles = probe.angles;
    const std::int32_t* step = probe.steps.data();
    std::int32_t misses = 0;
    std::int32_t notThin = 0;
    for (std::int32_t k = 0; k < angles; ++k) {
        const std::int32_t ringCount = step[0];
        const std::int32_t innerCount = step[1];
        const std::int32_t* ring = step + 2;
        const std::int32_t* inner = ring + ringCount;
        step = inner + innerCount;
        bool hit = false;
        for (std::int32_t i = 0; i < ringCount && !hit; ++i) {
            hit = centre[ring[i]] == RingDetectorWorkspace::RED;
        }
        if (hit) {
            bool thin = false;
            for (std::int32_t i = 0; i < innerCount && !thin; ++i) {
                thin = centre[inner[i]] == RingDetectorWorkspace::NOT_RED;
            }
            if (thin) {
                continue;
            }
            ++notThin;
        } else if (++misses >= stopMisses) {
            return false;
        }
        const std::int32_t maxHits = angles - misses;
        if (!(candidateScore(maxHits, maxHits - notThin, angles) > scoreFloor)) {
            return false;
        }
    }
    hits = angles - misses;
    thins = hits - notThin;
    return true;
}

// Double.compare-style total order: -0.0 before 0.0, NaN after everything.
int totalCompare(double a, double b) {
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    const auto bits = [](double v) { return std::isnan(v) ? INT64_C(0x7ff8000000000000) : std::bit_cast<std::int64_t>(v); };
    const std::int64_t x = bits(a);
    const std::int64_t y = bits(b);
    return x == y ? 0 : (x < y ? -1 : 1);
}

}  // namespace

void buildMask(const RgbImage& minimap, const RedTable& table, RingDetectorWorkspace& ws) {
    const std::int32_t n = ws.side();
    const std::size_t rowStride = static_cast<std::size_t>(n) + 1;
    const std::int32_t* pixels = minimap.data();
    for (std::int32_t y = 0; y < n; ++y) {
        const std::int32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(n);
        std::uint8_t* cells = ws.cell(0, y);
        const std::int32_t* above = ws.integral.data() + static_cast<std::size_t>(y) * rowStride;
        std::int32_t* sums = ws.integral.data() + static_cast<std::size_t>(y + 1) * rowStride;
        std::int32_t run = 0;
        for (std::int32_t x = 0; x < n; ++x) {
            const std::uint8_t red = table.isRed(row[x]) ? RingDetectorWorkspace::RED : RingDetectorWorkspace::NOT_RED;
            cells[x] = red;
            run += red;
            sums[x + 1] = above[x + 1] + run;
        }
    }
}

bool coarsePass(const RingDetectorConfig& config, RadiusRange radii, double scale, RingDetectorWorkspace& ws) {
    const std::int32_t n = ws.side();
    const double c = config.minCoverage;
    // A coarse centre can become a peak only with coverage >= c - 0.1; below that it can neither be a peak nor
    // beat one, so the walk may give up as soon as it cannot reach needHits of 32.
    const double peakThreshold = c + (-0.1);
    std::int32_t needHits = 1;
    while (needHits <= COARSE_ANGLES && !(needHits / static_cast<double>(COARSE_ANGLES) >= peakThreshold)) {
        ++needHits;
    }
    if (needHits > COARSE_ANGLES) {
        return false;
    }
    const std::int32_t earlyExit = truncToInt((1 - (c - 0.1)) * COARSE_ANGLES);
    const std::int32_t missLimit = std::min(earlyExit, COARSE_ANGLES - needHits);

    std::fill(ws.coarse.begin(), ws.coarse.end(), std::uint8_t{0});
    const std::int64_t cells = (n + 1) / 2;
    const std::int64_t rowStride = static_cast<std::int64_t>(n) + 1;
    const std::int32_t* integral = ws.integral.data();
    const std::int32_t m = roundToInt(2 * scale);
    const auto clamp = [n](std::int64_t v) { return std::clamp<std::int64_t>(v, 0, n); };
    for (std::int64_t r = radii.first; r <= radii.last; r += 2) {
        const FlatProbe& probe = ws.probe(COARSE_ANGLES, static_cast<std::int32_t>(r), scale);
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
            const std::int64_t innerTop = clamp(y - a);
            const std::int64_t innerBottom = clamp(y + a + 1);
            std::uint8_t* best = ws.coarse.data() + (y / 2) * cells;
            for (std::int64_t x = 0; x < n; x += 2) {
                const std::int32_t outer = boxCount(integral, rowStride, top, bottom, clamp(x - o), clamp(x + o + 1));
                if (outer < threshold) {
                    continue;
                }
                const std::int32_t inner =
                    boxCount(integral, rowStride, innerTop, innerBottom, clamp(x - a), clamp(x + a + 1));
                if (outer - inner < threshold) {
                    continue;
                }
                const std::int32_t hits = coarseHits(probe, ws.cell(static_cast<std::int32_t>(x),
                                                                    static_cast<std::int32_t>(y)), missLimit);
                if (hits > best[x / 2]) {
                    best[x / 2] = static_cast<std::uint8_t>(hits);
                }
            }
        }
    }

    // Peaks: cells that reach the threshold and that no neighbour within two grid steps beats (a greater
    // value, or an equal one earlier in raster order).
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
    return true;
}

void refinePeaks(const RingDetectorConfig& config, RadiusRange radii, double scale, RingDetectorWorkspace& ws) {
    const std::int32_t n = ws.side();
    const std::int32_t angles = config.angles;
    const double c = config.minCoverage;
    ws.fine.clear();
    for (std::int64_t r = radii.first; r <= radii.last; ++r) {
        ws.fine.push_back(&ws.probe(angles, static_cast<std::int32_t>(r), scale));
    }
    // A candidate is dropped once its misses exceed the early-exit limit (coverage 0) or leave its coverage
    // below c whatever the remaining angles do; both mean "coverage < c".
    const std::int64_t earlyExit = truncToInt((1 - c) * angles);
    std::int64_t stopMisses = earlyExit + 1;
    for (std::int32_t misses = 0; misses <= angles; ++misses) {
        if (static_cast<double>(angles - misses) / angles < c) {
            stopMisses = std::min<std::int64_t>(stopMisses, misses);
            break;
        }
    }

    ws.icons.clear();
    for (std::size_t p = 0; p < ws.peaks.size(); p += 2) {
        const std::int32_t px = ws.peaks[p];
        const std::int32_t py = ws.peaks[p + 1];
        double best = -1;
        ws.ties.clear();
        for (std::int32_t dy = -2; dy <= 2; ++dy) {
            const std::int32_t yy = py + dy;
            if (yy < 0 || yy >= n) {
                continue;
            }
            for (std::int32_t dx = -2; dx <= 2; ++dx) {
                const std::int32_t xx = px + dx;
                if (xx < 0 || xx >= n) {
                    continue;
                }
                const std::uint8_t* centre = ws.cell(xx, yy);
                for (std::size_t index = 0; index < ws.fine.size(); ++index) {
                    std::int32_t hits = 0;
                    std::int32_t thins = 0;
                    if (!walkFine(*ws.fine[index], centre, stopMisses, best - TIE_EPSILON, hits, thins)) {
                        continue;
                    }
                    const double coverage = static_cast<double>(hits) / angles;
                    if (coverage < c) {
                        continue;
                    }
                    const double thinness = static_cast<double>(thins) / angles;
                    const double score = coverage + 0.5 * thinness;
                    if (score > best + TIE_EPSILON) {
                        ws.ties.clear();
                        best = score;
                    }
                    if (score > best - TIE_EPSILON) {
                        const double radius = static_cast<double>(radii.first + static_cast<std::int64_t>(index));
                        ws.ties.push_back({xx + 0.5, yy + 0.5, radius, coverage, thinness});
                    }
                }
            }
        }
        if (ws.ties.empty()) {
            continue;
        }
        double sumX = 0;
        double sumY = 0;
        double sumRadius = 0;
        for (const EnemyIcon& tie : ws.ties) {
            sumX += tie.x;
            sumY += tie.y;
            sumRadius += tie.radius;
        }
        const auto count = static_cast<double>(ws.ties.size());
        ws.icons.push_back(
            {sumX / count, sumY / count, sumRadius / count, ws.ties.front().coverage, ws.ties.front().thinness});
    }
}

void sortIcons(std::vector<EnemyIcon>& icons) {
    // Insertion sort: stable, allocation-free, and the list holds one icon per peak.
    const auto before = [](const EnemyIcon& a, const EnemyIcon& b) {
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
