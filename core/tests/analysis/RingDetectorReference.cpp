/*
 * Detects ring icons the slow, direct way: it builds a per-pixel colour mask and an integral image
 * of it, then runs a coarse pass that scores even pixels with 32-angle probes on every other
 * radius. Peaks are picked on that coarse map, and a fine pass probes a 5×5 pixel window around
 * each peak at every radius with config.angles directions. Sampler reads the mask and treats
 * pixels outside the image as not red. Fine candidates are scored by coverage plus half their
 * thinness, and ties merge into one icon. Icons are then sorted by coverage, then thinness, and
 * dropped greedily when their centres lie too close to a kept one.
 */
#include "analysis/RingDetectorReference.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/Rounding.h"
#include "veldrin/core/image/Hsv.h"

namespace veldrin::core::reference {
namespace {

// For each angle index k, the pixel offsets tested on the ring band and on the band just inside
// it.
struct Probe {
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> ring;
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> inner;
    std::int32_t angles = 0;
};

// With s = 1 and radius 12, the ring band samples distances 10.5, 11.5, 12.5 and 13.5, and the
// inner band 7, 8 and 9. Distances below 1 are raised to 1, and points that round to the same
// offset are stored once, so a band can hold fewer points than it has offsets.
Probe makeProbe(std::int32_t angles, std::int32_t radius, double s) {
    require(angles >= 0);
    const auto band = [&](std::initializer_list<double> offsets, double theta) {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const double d : offsets) {
            double r = radius + d * s;
            if (r < 1) {
                r = 1;
            }
            const std::pair<std::int32_t, std::int32_t> p{roundToInt(r * std::cos(theta)),
                                                          roundToInt(r * std::sin(theta))};
            if (std::find(out.begin(), out.end(), p) == out.end()) {
                out.push_back(p);
            }
        }
        return out;
    };
    Probe probe;
    probe.angles = angles;
    for (std::int32_t k = 0; k < angles; ++k) {
        const double theta = static_cast<double>(k) * (2 * std::numbers::pi) / static_cast<double>(angles);
        probe.ring.push_back(band({-1.5, -0.5, 0.5, 1.5}, theta));
        probe.inner.push_back(band({-5.0, -4.0, -3.0}, theta));
    }
    return probe;
}

struct Sampler {
    const std::vector<std::uint8_t>& mask;
    std::int32_t n;

    // An angle hits when any of its ring points lands on a red pixel inside the image; points
    // outside count as not red, and 64-bit sums keep the offsets from overflowing.
    bool hits(const Probe& p, std::int32_t k, std::int32_t cx, std::int32_t cy) const {
        for (const auto& [dx, dy] : p.ring[static_cast<std::size_t>(k)]) {
            const std::int64_t x = std::int64_t{cx} + dx;
            const std::int64_t y = std::int64_t{cy} + dy;
            if (x >= 0 && x < n && y >= 0 && y < n && mask[static_cast<std::size_t>(y * n + x)] != 0) {
                return true;
            }
        }
        return false;
    }

    // An angle is thin when it hits and at least one inner point inside the image is not red, so a
    // ring whose inside is filled red is not thin; inner points outside the image never make it
    // thin.
    bool thin(const Probe& p, std::int32_t k, std::int32_t cx, std::int32_t cy) const {
        if (!hits(p, k, cx, cy)) {
            return false;
        }
        for (const auto& [dx, dy] : p.inner[static_cast<std::size_t>(k)]) {
            const std::int64_t x = std::int64_t{cx} + dx;
            const std::int64_t y = std::int64_t{cy} + dy;
            if (x >= 0 && x < n && y >= 0 && y < n && mask[static_cast<std::size_t>(y * n + x)] == 0) {
                return true;
            }
        }
        return false;
    }

    // Returns the fraction of angles that hit, but once misses exceed missLimit it returns 0
    // instead of a partial value. With 32 angles and missLimit 16, the 17th miss ends the walk
    // with 0, while exactly 16 misses give 0.5.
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
};

// Maps the IEEE total order to -1, 0 or 1; unlike <, it orders -0 before +0 and also ranks NaN, so
// the sort below gets a strict weak order for any values.
int totalOrder(double a, double b) {
    const std::strong_ordering o = std::strong_order(a, b);  // IEEE totalOrder
    return o < 0 ? -1 : (o > 0 ? 1 : 0);
}

}  // namespace

// One byte per pixel in row-major order: 1 when value, saturation and hue all pass the config
// thresholds, otherwise 0.
std::vector<std::uint8_t> redMask(const RingDetectorConfig& config, const RgbImage& img) {
    std::vector<std::uint8_t> mask;
    for (std::int32_t y = 0; y < img.height(); ++y) {
        for (std::int32_t x = 0; x < img.width(); ++x) {
            const std::int32_t c = img.get(x, y);
            const std::int32_t r = RgbImage::red(c);
            const std::int32_t g = RgbImage::green(c);
            const std::int32_t b = RgbImage::blue(c);
            const bool red = Hsv::value(r, g, b) >= config.minValue &&
                             Hsv::saturation(r, g, b) >= config.minSaturation &&
                             Hsv::hueInRange(Hsv::hue(r, g, b), config.hueFrom, config.hueTo);
            mask.push_back(red ? 1 : 0);
        }
    }
    return mask;
}

std::vector<EnemyIcon> detect(const RingDetectorConfig& config, const RgbImage& minimap) {
    // Only square images are accepted; anything else throws std::invalid_argument before any work
    // is done.
    if (minimap.width() != minimap.height()) {
        throw std::invalid_argument("El minimapa debe venir rectificado (cuadrado)");
    }
    const std::int32_t n = minimap.width();
    const std::vector<std::uint8_t> mask = redMask(config, minimap);
    // The extra zero row and column make integral[(y+1)*stride + x+1] the count of red pixels in
    // rows 0..y and columns 0..x.
    const auto stride = static_cast<std::size_t>(n) + 1;
    std::vector<std::int32_t> integral(stride * stride, 0);
    for (std::int32_t y = 0; y < n; ++y) {
        std::int32_t row = 0;
        for (std::int32_t x = 0; x < n; ++x) {
            row += mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)];
            integral[(static_cast<std::size_t>(y) + 1) * stride + static_cast<std::size_t>(x) + 1] =
                integral[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) + 1] + row;
        }
    }
    // Counts red pixels in rows [t,b) and columns [l,r) by inclusion–exclusion; empty or reversed
    // ranges give 0, and callers clamp the bounds to 0..n first.
    const auto box = [&](std::int64_t t, std::int64_t b, std::int64_t l, std::int64_t r) -> std::int32_t {
        if (r <= l || b <= t) {
            return 0;
        }
        const auto at = [&](std::int64_t row, std::int64_t col) {
            return integral[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(col)];
        };
        return at(b, r) - at(t, r) - at(b, l) + at(t, l);
    };
    const auto clampN = [n](std::int64_t v) { return std::clamp<std::int64_t>(v, 0, n); };

    // Radii run from at least 3 up to floor(maxRadiusFrac*n); if first exceeds last, no cell is
    // scored and the result is empty. s scales the probe offsets to a 320-px side, so at n = 320,
    // s = 1 and m = 2.
    const std::int32_t first = std::max(3, saturatingInt(std::ceil(config.minRadiusFrac * n)));
    const std::int32_t last = saturatingInt(std::floor(config.maxRadiusFrac * n));
    const double s = n / 320.0;
    const std::int32_t m = roundToInt(2 * s);
    const double c = config.minCoverage;
    const Sampler sampler{mask, n};

    std::vector<double> coverageMap(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    // The box test prunes a cell before probing. It counts red pixels inside the square of
    // half-side o but outside the inscribed square of half-side a, and needs 0.75·c of the
    // circumference. With n = 320, c = 0.6 and r = 12: a = trunc(9.5/√2) = 6, o = 15, and the
    // threshold is about 33.9 pixels in a 31×31 square minus a 13×13 one.
    for (std::int64_t r = first; r <= last; r += 2) {
        const Probe probe = makeProbe(32, static_cast<std::int32_t>(r), s);
        const std::int64_t a = truncToInt((r - 2.5 * s) / std::sqrt(2.0));
        const std::int64_t o = r + m + 1;
        const double threshold = c * 0.75 * 2 * std::numbers::pi * r;
        for (std::int32_t y = 0; y < n; y += 2) {
            for (std::int32_t x = 0; x < n; x += 2) {
                const std::int32_t outer = box(clampN(y - o), clampN(y + o + 1), clampN(x - o), clampN(x + o + 1));
                const std::int32_t inner = box(clampN(y - a), clampN(y + a + 1), clampN(x - a), clampN(x + a + 1));
                if (outer - inner < threshold) {
                    continue;
                }
                // With c = 0.6 the miss limit is trunc(0.5*32) = 16, so any coverage below 0.5
                // reads as 0. Each even pixel keeps its largest coverage over all radii; odd
                // pixels stay 0.
                const double cov = sampler.coverage(probe, x, y, truncToInt((1 - (c - 0.1)) * 32));
                double& cell = coverageMap[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) +
                                           static_cast<std::size_t>(x)];
                if (cov > cell) {
                    cell = cov;
                }
            }
        }
    }

    // A coarse cell is a peak when its coverage reaches c - 0.1 and is not zero, and no even pixel
    // within 4 px beats it by being greater, or equal and earlier in raster order. The negated
    // comparison also rejects NaN, and neighbours outside the image are skipped.
    std::vector<std::pair<std::int32_t, std::int32_t>> peaks;
    for (std::int32_t y = 0; y < n; y += 2) {
        for (std::int32_t x = 0; x < n; x += 2) {
            const double v = coverageMap[static_cast<std::size_t>(y * n + x)];
            if (!(v >= c + (-0.1)) || v == 0) {
                continue;
            }
            bool peak = true;
            for (std::int32_t j = -4; j <= 4; j += 2) {
                for (std::int32_t i = -4; i <= 4; i += 2) {
                    const std::int32_t xx = x + i;
                    const std::int32_t yy = y + j;
                    if ((i == 0 && j == 0) || xx < 0 || xx >= n || yy < 0 || yy >= n) {
                        continue;
                    }
                    const double w = coverageMap[static_cast<std::size_t>(yy * n + xx)];
                    if (w > v || (w == v && (j < 0 || (j == 0 && i < 0)))) {
                        peak = false;
                    }
                }
            }
            if (peak) {
                peaks.emplace_back(x, y);
            }
        }
    }

    // One fine probe per integer radius, built once and shared by every peak.
    std::map<std::int32_t, Probe> fine;
    for (std::int64_t r = first; r <= last; ++r) {
        fine.emplace(static_cast<std::int32_t>(r), makeProbe(config.angles, static_cast<std::int32_t>(r), s));
    }

    std::vector<EnemyIcon> icons;
    for (const auto& [px, py] : peaks) {
        // best starts at -1, below any score, so the first candidate that passes sets it.
        double best = -1;
        std::vector<EnemyIcon> ties;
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
                for (std::int64_t r = first; r <= last; ++r) {
                    const Probe& probe = fine.at(static_cast<std::int32_t>(r));
                    // The fine miss limit is trunc((1-c)*angles), and candidates whose coverage is
                    // below c are dropped.
                    const double cov = sampler.coverage(probe, xx, yy, truncToInt((1 - c) * config.angles));
                    if (cov < c) {
                        continue;
                    }
                    std::int32_t thinCount = 0;
                    for (std::int32_t k = 0; k < probe.angles; ++k) {
                        thinCount += sampler.thin(probe, k, xx, yy) ? 1 : 0;
                    }
                    const double thinness = static_cast<double>(thinCount) / static_cast<double>(probe.angles);
                    // Thinness breaks coverage ties in favour of hollow rings. A score more than
                    // 1e-9 above best starts a new tie set, and any score within 1e-9 of best
                    // joins it; candidate centres sit at pixel centres.
                    const double score = cov + 0.5 * thinness;
                    if (score > best + 1e-9) {
                        ties.clear();
                        best = score;
                    }
                    if (score > best - 1e-9) {
                        ties.push_back({xx + 0.5, yy + 0.5, static_cast<double>(r), cov, thinness});
                    }
                }
            }
        }
        // A peak with no candidate reaching c yields no icon. Ties merge into their mean position
        // and radius, while coverage and thinness come from the first tie in dy, dx, radius order.
        if (!ties.empty()) {
            double x = 0;
            double y = 0;
            double radius = 0;
            for (const EnemyIcon& t : ties) {
                x += t.x;
                y += t.y;
                radius += t.radius;
            }
            const auto count = static_cast<double>(ties.size());
            icons.push_back({x / count, y / count, radius / count, ties.front().coverage, ties.front().thinness});
        }
    }

    // Higher coverage comes first, then higher thinness; being stable, the sort keeps icons equal
    // in both in peak scan order.
    std::stable_sort(icons.begin(), icons.end(), [](const EnemyIcon& a, const EnemyIcon& b) {
        const int byCoverage = totalOrder(b.coverage, a.coverage);
        return byCoverage != 0 ? byCoverage < 0 : totalOrder(b.thinness, a.thinness) < 0;
    });

    // Greedy suppression in sorted order: an icon is dropped when its centre lies strictly closer
    // than 0.9 times the larger radius to any kept icon; radii 10 and 12 give a limit of 10.8.
    std::vector<EnemyIcon> kept;
    for (const EnemyIcon& icon : icons) {
        bool overlaps = false;
        for (const EnemyIcon& k : kept) {
            const double limit = 0.9 * std::max(icon.radius, k.radius);
            if ((icon.x - k.x) * (icon.x - k.x) + (icon.y - k.y) * (icon.y - k.y) < limit * limit) {
                overlaps = true;
            }
        }
        if (!overlaps) {
            kept.push_back(icon);
        }
    }
    return kept;
}

}  // namespace veldrin::core::reference
