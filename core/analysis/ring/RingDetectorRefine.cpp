#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/ring/RingDetectorPasses.h"
#include "common/Rounding.h"

// The fine pass: around each coarse peak, every centre of the 5×5 window (rows outer, columns inner) and
// every radius (inner loop) is scored as coverage + 0.5 · thinness; the best score, and every later candidate
// within 1e-9 of it, are averaged into the peak's icon.
//
// Scores are (hits + thins / 2) / angles, so distinct scores lie at least 1/(2·angles) apart (apart from a
// rounding ulp), far more than the 1e-9 tie tolerance: the icon of a peak is exactly the mean of all
// candidates, in loop order, that reach coverage c and the highest score among those. Everything below only
// skips work whose outcome is known to be "no candidate" or "a lower score", and keeps that order.
namespace veldrin::core::ring_passes {
namespace {

// Refinement candidates whose scores differ by at most this much count as equally good.
constexpr double TIE_EPSILON = 1e-9;
// Margin under a known candidate's score below which nothing can reach the final best (see refinePeaks).
constexpr double KNOWN_SCORE_MARGIN = 1e-8;

double candidateScore(std::int32_t hits, std::int32_t thins, std::int32_t angles) {
    const double coverage = static_cast<double>(hits) / angles;
    const double thinness = static_cast<double>(thins) / angles;
    return coverage + 0.5 * thinness;
}

// Walks a fine probe at a centre, counting hit angles (a ring sample is red) and thin angles (hit, and some
// inner sample inside the image is not red). Stops early, returning false, as soon as the candidate can no
// longer matter: when `stopMisses` angles have missed (its coverage can no longer reach c, or the early-exit
// limit made it 0), or when its score can no longer exceed `scoreFloor`. The order of the angles changes
// neither count.
//
// The score bound avoids divisions: the best the candidate can still reach is hits = angles − misses and
// thins = hits − notThin, a score of (2·hits + thins) / (2·angles) up to two rounding ulps. It is dropped
// once 2·hits + thins falls below 2·angles·floor − 1e-6; that margin dwarfs the ulps for any angle count that
// fits in memory, so the literal score of such a candidate is certainly at or below the floor.
bool walkFine(const FlatProbe& probe, const std::uint8_t* centre, std::int64_t stopMisses, double scoreFloor,
              std::int32_t& hits, std::int32_t& thins) {
    const std::int32_t angles = probe.angles;
    const double leastPotential = 2.0 * angles * scoreFloor - 1e-6;
    std::int64_t potential =
        3 * static_cast<std::int64_t>(angles);  // 2·(angles − misses) + (angles − misses − notThin)
    const std::int32_t* step = probe.steps.data();
    std::int32_t misses = 0;
    std::int32_t notThin = 0;
    for (std::int32_t k = 0; k < angles; ++k, step += FlatProbe::SLOTS) {
        const bool hit = ((step[0] & FlatProbe::HAS_RING) != 0) &
                         (((centre[step[1]] | centre[step[2]] | centre[step[3]] | centre[step[4]]) &
                           RingDetectorWorkspace::RED) != 0);
        if (hit) {
            const bool thin = ((step[0] & FlatProbe::HAS_INNER) != 0) &
                              ((centre[step[5]] == RingDetectorWorkspace::NOT_RED) |
                               (centre[step[6]] == RingDetectorWorkspace::NOT_RED) |
                               (centre[step[7]] == RingDetectorWorkspace::NOT_RED));
            if (thin) {
                continue;
            }
            ++notThin;
            potential -= 1;
        } else {
            if (++misses >= stopMisses) {
                return false;
            }
            potential -= 3;
        }
        if (static_cast<double>(potential) < leastPotential) {
            return false;
        }
    }
    hits = angles - misses;
    thins = hits - notThin;
    return true;
}

// Byte lanes: one candidate per byte of a 64-bit word.
constexpr std::uint64_t LANE_LOW_BITS = 0x0101010101010101u;
// Counts per byte lane stay exact up to 255 angles; more angles take the one-candidate walk.
constexpr std::int32_t MAX_LANE_ANGLES = 255;
// Candidates per window row (centre columns px − 2 … px + 2).
constexpr std::int32_t WINDOW = 5;

// The bytes at p … p + 7, byte i in bits 8i … 8i + 7 whatever the machine.
std::uint64_t laneBytes(const std::uint8_t* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return toLittleEndian(v);
}

// 16-bit lanes of a word: their top bits, low bytes and ones.
constexpr std::uint64_t HALF_TOPS = 0x8000800080008000u;
constexpr std::uint64_t HALF_LOW_BYTES = 0x00FF00FF00FF00FFu;
constexpr std::uint64_t HALF_ONES = 0x0001000100010001u;

// Top bit set in each 16-bit lane whose value is below m, for values below 2^15 and 0 <= m <= 2^15 (no lane
// borrows from the next).
std::uint64_t halvesBelow(std::uint64_t values, std::uint64_t m) {
    return ~((values | HALF_TOPS) - HALF_ONES * m) & HALF_TOPS;
}

// Of the five byte lanes of a window row (hit and thin counts per lane, at most MAX_LANE_ANGLES each), the
// set of those with hits < leastHits or 2·hits + thins < leastDouble, bit i for lane i.
std::uint32_t droppedLanes(std::uint64_t hitCounts, std::uint64_t thinCounts, std::uint64_t leastHits,
                           std::uint64_t leastDouble) {
    const std::uint64_t hitsEven = hitCounts & HALF_LOW_BYTES;
    const std::uint64_t hitsOdd = (hitCounts >> 8) & HALF_LOW_BYTES;
    const std::uint64_t thinsEven = thinCounts & HALF_LOW_BYTES;
    const std::uint64_t thinsOdd = (thinCounts >> 8) & HALF_LOW_BYTES;
    const std::uint64_t even =
        halvesBelow(hitsEven, leastHits) | halvesBelow(2 * hitsEven + thinsEven, leastDouble);
    const std::uint64_t odd =
        halvesBelow(hitsOdd, leastHits) | halvesBelow(2 * hitsOdd + thinsOdd, leastDouble);
    // Lane i's answer at bit 8i + 7.
    const std::uint64_t tops = (even >> 8) | odd;
    return static_cast<std::uint32_t>(((tops >> 7) & 1u) | ((tops >> 14) & 2u) | ((tops >> 21) & 4u) |
                                      ((tops >> 28) & 8u) | ((tops >> 35) & 16u));
}

// walkFine for the 25 centres of the 5×5 window around (px, py) at once, on the workspace's stacks (built
// there for `reach` pixels around the window's rows and columns): one 8-byte read per sample brings the cells
// of all 25 centres, bit 8i + j for centre (px − 2 + i, py − 2 + j), and row j's counts are kept one byte
// lane per centre. Only the centres set in lanes[j] (bit i) are scored; every 8 angles a centre is dropped
// once it can no longer matter (as in walkFine, against a fixed floor), and the walk stops when none is left.
// out[j·rowStride + i] receives centre (px − 2 + i, py − 2 + j); its `walked` tells whether it ran to the
// end.
void walkWindow(const FlatProbe& probe, const RingDetectorWorkspace& ws, std::int32_t px, std::int32_t py,
                const std::array<std::uint32_t, WINDOW>& lanes, std::int64_t stopMisses, double scoreFloor,
                RingCandidate* out, std::size_t rowStride) {
    const std::int32_t angles = probe.angles;
    const double leastPotential = 2.0 * angles * scoreFloor - 1e-6;
    // The least integer that is not below leastPotential (clamped far beyond any potential of a walk whose
    // counts fit in bytes), so that an integer potential is below leastPotential exactly when it is below
    // this.
    constexpr double FAR = 1e9;
    const double ceiling = std::ceil(leastPotential);
    const std::int64_t potentialBase = std::isnan(leastPotential)
                                           ? std::numeric_limits<std::int64_t>::min() / 4
                                           : static_cast<std::int64_t>(std::clamp(ceiling, -FAR, FAR));
    const std::int32_t* step = probe.steps.data();
    const std::uint8_t* red = ws.redStack(px - 2, py - 2);
    const std::uint8_t* notRed = ws.notRedStack(px - 2, py - 2);
    std::array<std::uint64_t, WINDOW> hitCounts{};
    std::array<std::uint64_t, WINDOW> thinCounts{};
    std::array<std::uint32_t, WINDOW> alive = lanes;
    std::uint32_t anyAlive = lanes[0] | lanes[1] | lanes[2] | lanes[3] | lanes[4];
    for (std::int32_t k = 0; k < angles && anyAlive != 0; ++k, step += FlatProbe::SLOTS) {
        // An absent band reads the centres' own cells (its deltas are 0) and is masked out.
        const auto flags = static_cast<std::uint64_t>(step[0]);
        const std::uint64_t ringMask = std::uint64_t{0} - (flags & FlatProbe::HAS_RING);
        const std::uint64_t innerMask = std::uint64_t{0} - ((flags & FlatProbe::HAS_INNER) >> 1);
        const std::uint64_t hit = (laneBytes(red + step[1]) | laneBytes(red + step[2]) |
                                   laneBytes(red + step[3]) | laneBytes(red + step[4])) &
                                  ringMask;
        const std::uint64_t thin =
            hit & innerMask &
            (laneBytes(notRed + step[5]) | laneBytes(notRed + step[6]) | laneBytes(notRed + step[7]));
        // Unrolled, so that the ten counters stay in registers across the angles.
#pragma GCC unroll 5
        for (std::size_t j = 0; j < WINDOW; ++j) {
            hitCounts[j] += (hit >> j) & LANE_LOW_BITS;
            thinCounts[j] += (thin >> j) & LANE_LOW_BITS;
        }
        if ((k & 7) != 7 && k != angles - 1) {
            continue;
        }
        // After k + 1 angles a centre is dropped when misses = k + 1 − hits >= stopMisses, that is hits <
        // k + 2 − stopMisses, or when its potential 3·angles − 3·(k + 1) + 2·hits + thins, an integer, is
        // below leastPotential, that is 2·hits + thins < potentialBase − 3·angles + 3·(k + 1).
        const std::uint64_t leastHits =
            static_cast<std::uint64_t>(std::clamp<std::int64_t>(k + 2 - stopMisses, 0, MAX_LANE_ANGLES + 1));
        const std::uint64_t leastDouble = static_cast<std::uint64_t>(std::clamp<std::int64_t>(
            potentialBase - 3 * static_cast<std::int64_t>(angles) + 3 * (k + 1), 0, 3 * MAX_LANE_ANGLES + 1));
        anyAlive = 0;
#pragma GCC unroll 5
        for (std::size_t j = 0; j < WINDOW; ++j) {
            alive[j] &= ~droppedLanes(hitCounts[j], thinCounts[j], leastHits, leastDouble);
            anyAlive |= alive[j];
        }
    }
    for (std::size_t j = 0; j < WINDOW; ++j) {
        for (std::uint32_t lane = 0; lane < WINDOW; ++lane) {
            RingCandidate& candidate = out[j * rowStride + lane];
            candidate.walked = ((alive[j] >> lane) & 1u) != 0;
            candidate.hits = static_cast<std::int32_t>((hitCounts[j] >> (8 * lane)) & 0xFFu);
            candidate.thins = static_cast<std::int32_t>((thinCounts[j] >> (8 * lane)) & 0xFFu);
        }
    }
}

}  // namespace

void refinePeaks(const RingDetectorConfig& config, RadiusRange radii, double scale,
                 RingDetectorWorkspace& ws) {
    const std::int32_t n = ws.side();
    const std::int32_t angles = config.angles;
    const double c = config.minCoverage;
    ws.fine.clear();
    for (std::int64_t r = radii.first; r <= radii.last; ++r) {
        ws.fine.push_back(&ws.probe(angles, static_cast<std::int32_t>(r), scale));
    }
    const std::size_t radiusCount = ws.fine.size();
    // A candidate is dropped once its misses exceed the early-exit limit (coverage 0) or leave its coverage
    // below c whatever the remaining angles do; both mean "coverage < c" (for c <= 0 neither ever happens).
    const std::int64_t earlyExit = truncToInt((1 - c) * angles);
    std::int64_t stopMisses = earlyExit + 1;
    for (std::int32_t misses = 0; misses <= angles; ++misses) {
        if (static_cast<double>(angles - misses) / angles < c) {
            stopMisses = std::min<std::int64_t>(stopMisses, misses);
            break;
        }
    }

    ws.icons.clear();
    // The windows read the stacks at most `reach` pixels from their centres; the grid is new.
    ws.forgetStacks();
    std::int32_t reach = 0;
    for (const FlatProbe* probe : ws.fine) {
        reach = std::max(reach, probe->reach);
    }
    for (std::size_t p = 0; p < ws.peaks.size(); p += 2) {
        const std::int32_t px = ws.peaks[p];
        const std::int32_t py = ws.peaks[p + 1];
        // The peak's own centre is scored first at every radius: the final best is at least (to within the
        // tie tolerance) the best qualifying score found there, so any candidate that cannot beat it by
        // KNOWN_SCORE_MARGIN lies in a lower score class and is skipped as soon as that is certain. (On real
        // minimaps nearly every radius of a peak's window can qualify, so no radius is ruled out beforehand:
        // the walks themselves give up a radius that cannot.)
        ws.centreScores.assign(radiusCount, RingCandidate{});
        double known = -std::numeric_limits<double>::infinity();
        for (std::size_t index = 0; index < radiusCount; ++index) {
            RingCandidate& centre = ws.centreScores[index];
            centre.walked =
                walkFine(*ws.fine[index], ws.cell(px, py), stopMisses, -2.0, centre.hits, centre.thins);
            if (centre.walked && static_cast<double>(centre.hits) / angles >= c) {
                known = std::max(known, candidateScore(centre.hits, centre.thins, angles));
            }
        }
        const double knownFloor = known - KNOWN_SCORE_MARGIN;

        // Every radius, the whole window at a time.
        const bool byWindow = angles <= MAX_LANE_ANGLES;
        if (byWindow) {
            ws.window.assign(static_cast<std::size_t>(WINDOW * WINDOW) * radiusCount, RingCandidate{});
            ws.ensureStacks(px - 2 - reach, px + 2 + reach, py - 2 - reach, py - 2 + reach);
            std::uint32_t columns = 0;
            for (std::int32_t dx = -2; dx <= 2; ++dx) {
                columns |= (px + dx >= 0 && px + dx < n) ? 1u << (dx + 2) : 0u;
            }
            std::array<std::uint32_t, WINDOW> lanes{};
            for (std::int32_t dy = -2; dy <= 2; ++dy) {
                lanes[static_cast<std::size_t>(dy + 2)] = (py + dy >= 0 && py + dy < n) ? columns : 0u;
            }
            for (std::size_t index = 0; index < radiusCount; ++index) {
                walkWindow(*ws.fine[index], ws, px, py, lanes, stopMisses, knownFloor,
                           &ws.window[index * WINDOW], radiusCount * WINDOW);
            }
        }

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
                for (std::size_t index = 0; index < radiusCount; ++index) {
                    std::int32_t hits = 0;
                    std::int32_t thins = 0;
                    if (byWindow) {
                        const RingCandidate& row =
                            ws.window[(static_cast<std::size_t>(dy + 2) * radiusCount + index) * WINDOW +
                                      static_cast<std::size_t>(dx + 2)];
                        if (!row.walked) {
                            continue;
                        }
                        hits = row.hits;
                        thins = row.thins;
                    } else if (dx == 0 && dy == 0) {
                        const RingCandidate& ahead = ws.centreScores[index];
                        if (!ahead.walked) {
                            continue;
                        }
                        hits = ahead.hits;
                        thins = ahead.thins;
                    } else if (!walkFine(*ws.fine[index], centre, stopMisses,
                                         std::max(best - TIE_EPSILON, knownFloor), hits, thins)) {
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
                        const double radius =
                            static_cast<double>(radii.first + static_cast<std::int64_t>(index));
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
        ws.icons.push_back({sumX / count, sumY / count, sumRadius / count, ws.ties.front().coverage,
                            ws.ties.front().thinness});
    }
}

}  // namespace veldrin::core::ring_passes
