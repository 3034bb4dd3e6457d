#include "analysis/reference/RingDetection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <utility>

#include "common/Rounding.h"
#include "common/TotalOrder.h"
#include "veldrin/core/common/Errors.h"
#include "veldrin/core/image/Hsv.h"

// How the detector finds the enemies' red rings on an n×n minimap, in the order it happens:
//
//  1. The red mask: every pixel that has the ring colour.
//  2. The radii: max(3, ceil(minRadiusFrac·n)) .. floor(maxRadiusFrac·n) pixels; the distances below are
//     written for a 320-px minimap and scale with s = n / 320.
//  3. The coarse pass, on every second pixel and every second radius. A ring of radius r around (x, y) must
//     hold enough red between the square inscribed in it and the square around it: three quarters of a
//     one-pixel circle at the wanted coverage c. Centres that pass are probed along 32 directions; each
//     direction hits when its ring band (four samples across the ring) holds a red pixel. A probe gives up
//     (coverage 0) once more directions have missed than a coverage of c − 0.1 allows. Each centre keeps the
//     best coverage of its radii.
//  4. The peaks: centres of coverage at least c − 0.1 that no centre within two grid steps beats.
//  5. The fine pass around each peak: every centre of its 5×5 window and every radius, probed along the
//     configured number of directions. A candidate counts when its coverage reaches c; its score is
//     coverage + 0.5·thinness, where thinness is the fraction of directions that hit the ring and find a
//     non-red pixel just inside it (a thin ring, not a filled disc). The best score, and every candidate
//     within 1e-9 of it, are averaged into the peak's icon.
//  6. The icons, ordered by coverage and then thinness (both descending), keep only those whose centre lies
//     at least 0.9 of the larger radius away from every icon kept before.
namespace veldrin::core::reference {
namespace {

using Offset = std::pair<std::int32_t, std::int32_t>;

// Radial offsets of the two bands of a probe, in pixels at the 320-px side: the ring band straddles the
// ring, the inner band lies just inside it.
constexpr double RING_BAND[] = {-1.5, -0.5, 0.5, 1.5};
constexpr double INNER_BAND[] = {-5.0, -4.0, -3.0};

// Directions of every coarse probe.
constexpr std::int32_t COARSE_ANGLES = 32;
// Fine candidates whose scores differ by at most this much are equally good.
constexpr double TIE = 1e-9;

// The samples of a ring of one radius along `angles` directions. For direction k, θ = (k·2π) / angles (the
// division last), and each band offset d puts a sample at round(r'·cos θ), round(r'·sin θ) from the centre,
// r' = radius + d·s raised to at least 1. A band keeps its distinct samples in the order produced.
struct Probe {
    std::int32_t angles = 0;
    std::vector<std::vector<Offset>> ring;
    std::vector<std::vector<Offset>> inner;
};

template <std::size_t N>
std::vector<Offset> band(const double (&offsets)[N], std::int32_t radius, double s, double theta) {
    std::vector<Offset> samples;
    for (const double d : offsets) {
        const double r = std::max(radius + d * s, 1.0);
        const Offset p{roundToInt(r * std::cos(theta)), roundToInt(r * std::sin(theta))};
        if (std::find(samples.begin(), samples.end(), p) == samples.end()) {
            samples.push_back(p);
        }
    }
    return samples;
}

Probe makeProbe(std::int32_t angles, std::int32_t radius, double s) {
    require(angles >= 0);
    Probe probe;
    probe.angles = angles;
    for (std::int32_t k = 0; k < angles; ++k) {
        const double theta = static_cast<double>(k) * (2 * std::numbers::pi) / static_cast<double>(angles);
        probe.ring.push_back(band(RING_BAND, radius, s, theta));
        probe.inner.push_back(band(INNER_BAND, radius, s, theta));
    }
    return probe;
}

// Probing the mask: samples outside the image are neither red nor non-red.
struct Sampler {
    const std::vector<std::uint8_t>& mask;
    std::int32_t n;

    // 1 red, 0 not red, -1 outside the image.
    int at(std::int32_t cx, std::int32_t cy, Offset d) const {
        const std::int64_t x = std::int64_t{cx} + d.first;
        const std::int64_t y = std::int64_t{cy} + d.second;
        if (x < 0 || x >= n || y < 0 || y >= n) {
            return -1;
        }
        return mask[static_cast<std::size_t>(y * n + x)];
    }

    // Direction k hits: some sample of its ring band is red.
    bool hits(const Probe& p, std::int32_t k, std::int32_t cx, std::int32_t cy) const {
        const auto& samples = p.ring[static_cast<std::size_t>(k)];
        return std::any_of(samples.begin(), samples.end(), [&](Offset d) { return at(cx, cy, d) == 1; });
    }

    // Direction k is thin: it hits, and some sample of its inner band is not red.
    bool thin(const Probe& p, std::int32_t k, std::int32_t cx, std::int32_t cy) const {
        const auto& samples = p.inner[static_cast<std::size_t>(k)];
        return hits(p, k, cx, cy) &&
               std::any_of(samples.begin(), samples.end(), [&](Offset d) { return at(cx, cy, d) == 0; });
    }

    // Hits / angles, walking the directions in order; 0 as soon as more than missLimit have missed.
    double coverage(const Probe& p, std::int32_t cx, std::int32_t cy, std::int32_t missLimit) const {
        std::int32_t hitCount = 0;
        std::int32_t misses = 0;
        for (std::int32_t k = 0; k < p.angles; ++k) {
            if (hits(p, k, cx, cy)) {
                ++hitCount;
            } else if (++misses > missLimit) {
                return 0;
            }
        }
        return static_cast<double>(hitCount) / static_cast<double>(p.angles);
    }

    double thinness(const Probe& p, std::int32_t cx, std::int32_t cy) const {
        std::int32_t thinCount = 0;
        for (std::int32_t k = 0; k < p.angles; ++k) {
            thinCount += thin(p, k, cx, cy) ? 1 : 0;
        }
        return static_cast<double>(thinCount) / static_cast<double>(p.angles);
    }
};

// Red pixels per box through an integral image: entry (y, x) counts the red pixels above and left of it.
class RedCounts {
public:
    RedCounts(const std::vector<std::uint8_t>& mask, std::int32_t n)
        : n_(n), sums_(static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1), 0) {
        for (std::int32_t y = 0; y < n; ++y) {
            std::int32_t row = 0;
            for (std::int32_t x = 0; x < n; ++x) {
                row += mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) +
                            static_cast<std::size_t>(x)];
                sum(y + 1, x + 1) = sum(y, x + 1) + row;
            }
        }
    }

    // Red pixels in rows top..bottom−1 and columns left..right−1, each bound clamped to 0..n.
    std::int32_t box(std::int64_t top, std::int64_t bottom, std::int64_t left, std::int64_t right) {
        const auto clamp = [this](std::int64_t v) { return std::clamp<std::int64_t>(v, 0, n_); };
        top = clamp(top);
        bottom = clamp(bottom);
        left = clamp(left);
        right = clamp(right);
        if (right <= left || bottom <= top) {
            return 0;
        }
        return sum(bottom, right) - sum(top, right) - sum(bottom, left) + sum(top, left);
    }

private:
    std::int32_t& sum(std::int64_t y, std::int64_t x) {
        return sums_[static_cast<std::size_t>(y) * static_cast<std::size_t>(n_ + 1) +
                     static_cast<std::size_t>(x)];
    }

    std::int32_t n_;
    std::vector<std::int32_t> sums_;
};

// Step 3: the best coarse coverage of every even centre (entries of odd centres stay 0).
std::vector<double> coarseCoverage(const RingDetectorConfig& config, const Sampler& sampler,
                                   RedCounts& counts, std::int32_t first, std::int32_t last, double s) {
    const std::int32_t n = sampler.n;
    const double c = config.minCoverage;
    const std::int32_t m = roundToInt(2 * s);
    const std::int32_t missLimit = truncToInt((1 - (c - 0.1)) * COARSE_ANGLES);
    std::vector<double> coverage(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    for (std::int64_t r = first; r <= last; r += 2) {
        const Probe probe = makeProbe(COARSE_ANGLES, static_cast<std::int32_t>(r), s);
        const std::int64_t a = truncToInt((r - 2.5 * s) / std::sqrt(2.0));  // half-side of the inner square
        const std::int64_t o = r + m + 1;                                   // half-side of the outer square
        const double threshold = c * 0.75 * 2 * std::numbers::pi * r;
        for (std::int32_t y = 0; y < n; y += 2) {
            for (std::int32_t x = 0; x < n; x += 2) {
                const std::int32_t outer = counts.box(y - o, y + o + 1, x - o, x + o + 1);
                const std::int32_t inner = counts.box(y - a, y + a + 1, x - a, x + a + 1);
                if (outer - inner < threshold) {
                    continue;
                }
                double& best = coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) +
                                        static_cast<std::size_t>(x)];
                best = std::max(best, sampler.coverage(probe, x, y, missLimit));
            }
        }
    }
    return coverage;
}

// Step 4: the peaks, in scan order. A neighbour beats a centre with a greater coverage, or an equal one
// earlier in scan order.
std::vector<Offset> peaks(const std::vector<double>& coverage, std::int32_t n, double minCoverage) {
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return coverage[static_cast<std::size_t>(y * n + x)];
    };
    std::vector<Offset> found;
    for (std::int32_t y = 0; y < n; y += 2) {
        for (std::int32_t x = 0; x < n; x += 2) {
            const double v = at(x, y);
            if (!(v >= minCoverage + (-0.1)) || v == 0) {
                continue;
            }
            bool beaten = false;
            for (std::int32_t j = -4; j <= 4; j += 2) {
                for (std::int32_t i = -4; i <= 4; i += 2) {
                    const std::int32_t xx = x + i;
                    const std::int32_t yy = y + j;
                    if ((i == 0 && j == 0) || xx < 0 || xx >= n || yy < 0 || yy >= n) {
                        continue;
                    }
                    const double w = at(xx, yy);
                    beaten = beaten || w > v || (w == v && (j < 0 || (j == 0 && i < 0)));
                }
            }
            if (!beaten) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

// Step 5: the icon of one peak, when some candidate of its window qualifies.
std::optional<EnemyIcon> refine(const RingDetectorConfig& config, const Sampler& sampler,
                                const std::map<std::int32_t, Probe>& probes, Offset peak) {
    const std::int32_t n = sampler.n;
    const double c = config.minCoverage;
    const std::int32_t missLimit = truncToInt((1 - c) * config.angles);
    double best = -1;
    std::vector<EnemyIcon> ties;
    for (std::int32_t dy = -2; dy <= 2; ++dy) {
        for (std::int32_t dx = -2; dx <= 2; ++dx) {
            const std::int32_t x = peak.first + dx;
            const std::int32_t y = peak.second + dy;
            if (x < 0 || x >= n || y < 0 || y >= n) {
                continue;
            }
            for (const auto& [radius, probe] : probes) {
                const double coverage = sampler.coverage(probe, x, y, missLimit);
                if (coverage < c) {
                    continue;
                }
                const double thinness = sampler.thinness(probe, x, y);
                const double score = coverage + 0.5 * thinness;
                if (score > best + TIE) {
                    ties.clear();
                    best = score;
                }
                if (score > best - TIE) {
                    ties.push_back({x + 0.5, y + 0.5, static_cast<double>(radius), coverage, thinness});
                }
            }
        }
    }
    if (ties.empty()) {
        return std::nullopt;
    }
    double sumX = 0;
    double sumY = 0;
    double sumRadius = 0;
    for (const EnemyIcon& t : ties) {
        sumX += t.x;
        sumY += t.y;
        sumRadius += t.radius;
    }
    const auto count = static_cast<double>(ties.size());
    return EnemyIcon{sumX / count, sumY / count, sumRadius / count, ties.front().coverage,
                     ties.front().thinness};
}

// Step 6.
std::vector<EnemyIcon> orderAndSuppress(std::vector<EnemyIcon> icons) {
    std::stable_sort(icons.begin(), icons.end(), [](const EnemyIcon& a, const EnemyIcon& b) {
        const int byCoverage = total_order::compare(a.coverage, b.coverage);
        return byCoverage != 0 ? byCoverage > 0 : total_order::compare(a.thinness, b.thinness) > 0;
    });
    std::vector<EnemyIcon> kept;
    for (const EnemyIcon& icon : icons) {
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&icon](const EnemyIcon& k) {
            const double limit = 0.9 * std::max(icon.radius, k.radius);
            return (icon.x - k.x) * (icon.x - k.x) + (icon.y - k.y) * (icon.y - k.y) < limit * limit;
        });
        if (!overlaps) {
            kept.push_back(icon);
        }
    }
    return kept;
}

}  // namespace

bool isRingRed(const RingDetectorConfig& config, std::int32_t argb) {
    const std::int32_t r = RgbImage::red(argb);
    const std::int32_t g = RgbImage::green(argb);
    const std::int32_t b = RgbImage::blue(argb);
    return Hsv::value(r, g, b) >= config.minValue && Hsv::saturation(r, g, b) >= config.minSaturation &&
           Hsv::hueInRange(Hsv::hue(r, g, b), config.hueFrom, config.hueTo);
}

std::vector<std::uint8_t> redMask(const RingDetectorConfig& config, const RgbImage& image) {
    std::vector<std::uint8_t> mask;
    mask.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            mask.push_back(isRingRed(config, image.get(x, y)) ? 1 : 0);
        }
    }
    return mask;
}

std::vector<EnemyIcon> detect(const RingDetectorConfig& config, const RgbImage& minimap) {
    if (minimap.width() != minimap.height()) {
        throw std::invalid_argument("El minimapa debe venir rectificado (cuadrado)");
    }
    const std::int32_t n = minimap.width();
    const std::vector<std::uint8_t> mask = redMask(config, minimap);
    const Sampler sampler{mask, n};
    RedCounts counts(mask, n);

    const std::int32_t first = std::max(3, saturatingInt(std::ceil(config.minRadiusFrac * n)));
    const std::int32_t last = saturatingInt(std::floor(config.maxRadiusFrac * n));
    const double s = n / 320.0;

    const std::vector<double> coverage = coarseCoverage(config, sampler, counts, first, last, s);
    std::map<std::int32_t, Probe> fine;  // by radius, ascending
    for (std::int64_t r = first; r <= last; ++r) {
        fine.emplace(static_cast<std::int32_t>(r), makeProbe(config.angles, static_cast<std::int32_t>(r), s));
    }
    std::vector<EnemyIcon> icons;
    for (const Offset& peak : peaks(coverage, n, config.minCoverage)) {
        if (const std::optional<EnemyIcon> icon = refine(config, sampler, fine, peak)) {
            icons.push_back(*icon);
        }
    }
    return orderAndSuppress(std::move(icons));
}

}  // namespace veldrin::core::reference
