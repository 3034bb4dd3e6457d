/*
 * Scores a detected enemy icon against every patch of a champion template by zero-mean normalised
 * cross-correlation and keeps the highest value. The face is first sampled at the icon's centre.
 * Only when that best value reaches REFINE_MIN_SCORE are the eight positions one grid cell around
 * it tried as well, sharing one PatchSampler so neighbouring cells can be reused.
 */
#include "veldrin/core/analysis/IconMatcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "analysis/patch/PatchCorrelator.h"
#include "analysis/patch/PatchSampler.h"
#include "common/TotalOrder.h"
#include "veldrin/core/analysis/Patch.h"

namespace veldrin::core {
namespace {

// Calls visit(value) with p.zncc(t) for every template patch t, in template order.
template <class Visit>
void forEachZncc(const Patch& p, const std::vector<Patch>& templates, Visit visit) {
    // Templates are correlated in batches of at most MAX_OTHERS; with a batch of 4, ten templates
    // would go as 4, 4 and 2.
    constexpr std::size_t BATCH = PatchCorrelator::MAX_OTHERS;
    std::array<const Patch*, BATCH> batch{};
    std::array<double, BATCH> values{};
    for (std::size_t start = 0; start < templates.size(); start += BATCH) {
        const std::size_t n = std::min(BATCH, templates.size() - start);
        for (std::size_t t = 0; t < n; ++t) {
            batch[t] = &templates[start + t];
        }
        PatchCorrelator::zncc(p, batch.data(), n, values.data());
        for (std::size_t t = 0; t < n; ++t) {
            visit(values[t]);
        }
    }
}

}  // namespace

double IconMatcher::score(const RgbImage& minimap, const EnemyIcon& icon,
                          const ChampionTemplate& championTemplate) const {
    // The radius of the face patch, a fraction of the detected ring's radius.
    const double a = icon.radius * FACE_FRACTION;
    // One grid cell (a/12 pixels: the patch spans 2a over 24 cells), for the refinement below.
    const double step = a / 12;
    // Centre first, then the three columns (rows) of the refinement, dx (dy) = -1, 0, 1.
    const std::array<double, 4> xs{icon.x, icon.x + step * -1, icon.x + step * 0, icon.x + step * 1};
    const std::array<double, 4> ys{icon.y, icon.y + step * -1, icon.y + step * 0, icon.y + step * 1};
    PatchSampler sampler(minimap, a, xs, ys);

    // No correlation lies below -1, so the first template value replaces this start.
    double best = -1.0;
    const Patch& face = sampler.extract(0, 0);
    forEachZncc(face, championTemplate.patches,
                [&best](double value) { best = total_order::max(best, value); });
    // A weak centre match returns early and skips the eight shifted extractions.
    if (best < REFINE_MIN_SCORE) {
        return best;
    }
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            // The centre was scored above from entry 0.
            if (dx == 0 && dy == 0) {
                continue;
            }
            const Patch& shifted =
                sampler.extract(static_cast<std::size_t>(dx + 2), static_cast<std::size_t>(dy + 2));
            forEachZncc(shifted, championTemplate.patches, [&best](double value) {
                // A plain comparison here, so a NaN value never replaces the best.
                if (value > best) {
                    best = value;
                }
            });
        }
    }
    return best;
}

}  // namespace veldrin::core
