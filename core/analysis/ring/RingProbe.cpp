#include "analysis/ring/RingProbe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>

#include "common/Rounding.h"
#include "veldrin/core/common/Errors.h"

namespace veldrin::core {
namespace {

// Radial offsets of the two bands, in units of the detector's scale (px at the 320-px reference side).
constexpr std::array<double, 4> RING_BAND{-1.5, -0.5, 0.5, 1.5};
constexpr std::array<double, 3> INNER_BAND{-5.0, -4.0, -3.0};

template <std::size_t N>
std::vector<std::int32_t> bandOffsets(const std::array<double, N>& band, std::int32_t radius, double scale,
                                      double cosTheta, double sinTheta) {
    std::vector<std::int32_t> pairs;
    pairs.reserve(2 * N);
    for (const double d : band) {
        double r = radius + d * scale;
        if (r < 1.0) {
            r = 1.0;
        }
        const std::int32_t dx = roundToInt(r * cosTheta);
        const std::int32_t dy = roundToInt(r * sinTheta);
        bool seen = false;
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            seen = seen || (pairs[i] == dx && pairs[i + 1] == dy);
        }
        if (!seen) {
            pairs.push_back(dx);
            pairs.push_back(dy);
        }
    }
    return pairs;
}

}  // namespace

RingProbe RingProbe::build(std::int32_t angles, std::int32_t radius, double scale) {
    require(angles >= 0);
    RingProbe probe;
    probe.angles = angles;
    probe.ringOffsets.reserve(static_cast<std::size_t>(angles));
    probe.innerOffsets.reserve(static_cast<std::size_t>(angles));
    for (std::int32_t k = 0; k < angles; ++k) {
        // k·2π first, the division last: 2π/angles·k moves some 48-angle samples by a pixel.
        const double theta = static_cast<double>(k) * (2.0 * std::numbers::pi) / static_cast<double>(angles);
        const double cosTheta = std::cos(theta);
        const double sinTheta = std::sin(theta);
        probe.ringOffsets.push_back(bandOffsets(RING_BAND, radius, scale, cosTheta, sinTheta));
        probe.innerOffsets.push_back(bandOffsets(INNER_BAND, radius, scale, cosTheta, sinTheta));
    }
    return probe;
}

FlatProbe::FlatProbe(const RingProbe& probe, std::int32_t n, std::int32_t stride) : angles(probe.angles) {
    const auto kept = [n](std::int32_t dx, std::int32_t dy) {
        return std::abs(static_cast<std::int64_t>(dx)) < n && std::abs(static_cast<std::int64_t>(dy)) < n;
    };
    // Appends `slots` deltas of the band's kept samples (the first one repeated to fill); false when none is
    // kept.
    const auto appendBand = [&](const std::vector<std::int32_t>& pairs, std::size_t slots) {
        std::vector<std::int32_t> deltas;
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            if (kept(pairs[i], pairs[i + 1])) {
                deltas.push_back(pairs[i + 1] * stride + pairs[i]);
                reach = std::max({reach, std::abs(pairs[i]), std::abs(pairs[i + 1])});
            }
        }
        for (std::size_t i = 0; i < slots; ++i) {
            steps.push_back(deltas.empty() ? 0 : deltas[i < deltas.size() ? i : 0]);
        }
        return !deltas.empty();
    };
    steps.reserve(static_cast<std::size_t>(angles) * SLOTS);
    // Angles are stored in a scattered order, k = i·step mod angles with a step near 0.38·angles that is
    // coprime to it: a walk then sees every part of the circle early, and a candidate whose misses cluster on
    // one side is given up sooner. Both counts, and so every result, are the same in any order.
    std::int32_t step = std::max(1, static_cast<std::int32_t>(std::lround(angles * 0.381966)));
    while (std::gcd(step, angles) > 1) {
        ++step;
    }
    for (std::int32_t i = 0; i < angles; ++i) {
        const auto k = static_cast<std::int32_t>(static_cast<std::int64_t>(i) * step % angles);
        const std::vector<std::int32_t>& ring = probe.ringOffsets[static_cast<std::size_t>(k)];
        const std::size_t head = steps.size();
        steps.push_back(0);
        const bool hasRing = appendBand(ring, 4);
        const bool hasInner = appendBand(probe.innerOffsets[static_cast<std::size_t>(k)], 3);
        steps[head] = (hasRing ? HAS_RING : 0) | (hasInner ? HAS_INNER : 0);
    }
}

CoarseProbe::CoarseProbe(const RingProbe& probe, std::int32_t n, const RingPlaneLayout& layout)
    : angles(probe.angles) {
    // The read of pixel (dx, dy) from the centre in the given plane pair (0: the mask, s + 1: pair step s).
    const auto sample = [&layout](std::int32_t planePair, std::int32_t dx, std::int32_t dy) {
        const std::int32_t parity = dx & 1;
        const std::int64_t bit = static_cast<std::int64_t>(layout.marginWords) * 64 + (dx - parity) / 2;
        const std::int64_t plane = 2 * static_cast<std::int64_t>(planePair) + parity;
        return Sample{
            (plane * layout.planeWords + static_cast<std::int64_t>(dy) * layout.rowWords) * 8 + bit / 8,
            static_cast<std::int32_t>(bit % 8)};
    };
    // Reads per angle, and the angles' reads in angle order.
    std::vector<std::vector<Sample>> reads(static_cast<std::size_t>(angles));
    for (std::int32_t k = 0; k < angles; ++k) {
        const std::vector<std::int32_t>& pairs = probe.ringOffsets[static_cast<std::size_t>(k)];
        std::vector<std::int32_t> keptPairs;
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            if (std::abs(static_cast<std::int64_t>(pairs[i])) < n &&
                std::abs(static_cast<std::int64_t>(pairs[i + 1])) < n) {
                keptPairs.insert(keptPairs.end(), {pairs[i], pairs[i + 1]});
            }
        }
        std::vector<Sample>& out = reads[static_cast<std::size_t>(k)];
        for (std::size_t i = 0; i < keptPairs.size();) {
            const std::int32_t dx = keptPairs[i];
            const std::int32_t dy = keptPairs[i + 1];
            std::int32_t planePair = 0;
            std::int32_t baseX = dx;
            std::int32_t baseY = dy;
            if (i + 2 < keptPairs.size()) {
                const std::int32_t ex = keptPairs[i + 2] - dx;
                const std::int32_t ey = keptPairs[i + 3] - dy;
                for (std::size_t s = 0; s < RingPlaneLayout::PAIR_STEPS.size(); ++s) {
                    const RingPlaneLayout::Step step = RingPlaneLayout::PAIR_STEPS[s];
                    if ((ex == step.ex && ey == step.ey) || (ex == -step.ex && ey == -step.ey)) {
                        planePair = static_cast<std::int32_t>(s) + 1;
                        // The pair plane holds the pair at its point from which the step leads to the other.
                        if (ex != step.ex || ey != step.ey) {
                            baseX = dx + ex;
                            baseY = dy + ey;
                        }
                    }
                }
            }
            out.push_back(sample(planePair, baseX, baseY));
            i += planePair == 0 ? 2 : 4;
        }
    }
    for (std::int32_t count = 1; count <= MAX_READS; ++count) {
        for (const std::vector<Sample>& angleReads : reads) {
            if (angleReads.size() == static_cast<std::size_t>(count)) {
                samples.insert(samples.end(), angleReads.begin(), angleReads.end());
                ++anglesWithReads[static_cast<std::size_t>(count)];
            }
        }
    }
    for (const std::vector<Sample>& angleReads : reads) {
        require(angleReads.size() <= MAX_READS);
        anglesWithReads[0] += angleReads.empty() ? 1 : 0;
    }
}

}  // namespace veldrin::core
