#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "veldrin/core/analysis/Patch.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// The enemy jungler's portrait turned into face patches: one Patch per zoom, cut from the portrait's centre
// so that its border (frame, shading) stays out of the comparison. Built once per chosen champion and
// replaced, never modified.
struct ChampionTemplate {
    // Radii of the sampled discs as fractions of the portrait's half-side: 66 %, 74 % and 82 %.
    static constexpr std::array<double, 3> DEFAULT_ZOOMS{0.66, 0.74, 0.82};

    // The champion the portrait belongs to, as the champion catalogue names it.
    std::string championId;
    // One patch per zoom, in zoom order.
    std::vector<Patch> patches;

    // For each zoom z in order, the patch centred at (w/2, h/2) of half-side min(w, h)/2·z. An empty zoom
    // list gives a template without patches (every icon then scores -1 against it).
    static ChampionTemplate fromIcon(std::string championId, const RgbImage& icon,
                                     std::span<const double> zooms);
};

}  // namespace veldrin::core
