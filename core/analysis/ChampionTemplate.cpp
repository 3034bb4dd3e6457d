/*
 * Builds a champion's template from its icon: one patch per requested zoom, each centred on the
 * icon, so the matcher can compare against several scales.
 */
#include "veldrin/core/analysis/ChampionTemplate.h"

#include <algorithm>
#include <utility>

namespace veldrin::core {

ChampionTemplate ChampionTemplate::fromIcon(std::string championId, const RgbImage& icon,
                                            std::span<const double> zooms) {
    const double w = icon.width();
    const double h = icon.height();
    ChampionTemplate result{std::move(championId), {}};
    result.patches.reserve(zooms.size());
    for (const double zoom : zooms) {
        // The radius is half the shorter side times the zoom: a 64×48 icon at zoom 1.5 gives a
        // patch of radius 36 centred at (32, 24).
        result.patches.push_back(Patch::extract(icon, w * 0.5, h * 0.5, std::min(w, h) * 0.5 * zoom));
    }
    return result;
}

}  // namespace veldrin::core
