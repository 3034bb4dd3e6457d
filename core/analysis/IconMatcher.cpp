#include "veldrin/core/analysis/IconMatcher.h"

#include <cmath>

#include "veldrin/core/analysis/Patch.h"

namespace veldrin::core {
namespace {

// The larger of two scores as a mathematical max: a NaN wins (a broken comparison is never hidden behind an
// earlier value) and +0.0 beats -0.0.
double maxScore(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) ? a : b;
    }
    if (a != b) {
        return a > b ? a : b;
    }
    return std::signbit(a) ? b : a;
}

}  // namespace

double IconMatcher::score(const RgbImage& minimap, const EnemyIcon& icon,
                          const ChampionTemplate& championTemplate) const {
    const double a = icon.radius * FACE_FRACTION;
    const Patch face = Patch::extract(minimap, icon.x, icon.y, a);
    double best = -1.0;
    for (const Patch& t : championTemplate.patches) {
        best = maxScore(best, face.zncc(t));
    }
    if (best < REFINE_MIN_SCORE) {
        return best;
    }
    // One grid cell (a/12 pixels: the patch spans 2a over 24 cells) in each of the eight directions.
    const double step = a / 12;
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            const Patch shifted = Patch::extract(minimap, icon.x + step * dx, icon.y + step * dy, a);
            for (const Patch& t : championTemplate.patches) {
                const double value = shifted.zncc(t);
                if (value > best) {
                    best = value;
                }
            }
        }
    }
    return best;
}

}  // namespace veldrin::core
