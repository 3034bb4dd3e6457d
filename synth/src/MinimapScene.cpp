/*
 * Lays out a crowded minimap scene from one seed: the 16 cells of a 4×4 grid are shuffled and
 * dealt out in order, the first 9 to ring icons and the next 7 to towers, dots and a ping, so
 * every grid cell holds exactly one mark. Four more dots then go on the borders between cells. All
 * positions and sizes are drawn at 320 px and scaled by size/320. Every value comes from a single
 * Stream in a fixed order of draws, so a seed always yields the same scene, and reordering any
 * draw changes every scene.
 */
#include "tarvelin/synth/MinimapScene.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "tarvelin/synth/Noise.h"

namespace tarvelin::synth {

MinimapScene busyScene(std::uint32_t seed, std::int32_t size) {
    // A 4×4 grid of slots 80 px apart (at 320 px), each jittered by up to 6 px: icons reach at most 17.5 px
    // from their centre, so marks in different slots, and the extra dots between slots, never touch.
    constexpr std::int32_t GRID = 4;
    constexpr double SPACING = 80.0;
    constexpr double JITTER = 6.0;
    const double k = size / 320.0;
    // One stream shared by the shuffle, the centres and the sizes; its draw order defines the
    // scene.
    noise::Stream random(seed);

    std::array<std::int32_t, GRID * GRID> slots{};
    std::iota(slots.begin(), slots.end(), 0);
    // between is inclusive, so slot i may stay where it is; i runs from 15 down to 1.
    for (std::size_t i = slots.size() - 1; i > 0; --i) {  // Fisher-Yates
        std::swap(slots[i], slots[static_cast<std::size_t>(random.between(0, static_cast<std::int32_t>(i)))]);
    }
    const auto centre = [&](std::int32_t slot, double& x, double& y) {
        // Slot 6 at size 640 (k = 2) is column 2, row 1, so before jitter it sits at x = (40 +
        // 160) × 2 = 400 and y = (40 + 80) × 2 = 240.
        x = (SPACING * 0.5 + SPACING * (slot % GRID) + random.uniform(-JITTER, JITTER)) * k;
        y = (SPACING * 0.5 + SPACING * (slot / GRID) + random.uniform(-JITTER, JITTER)) * k;
    };

    MinimapScene scene;
    scene.size = size;
    scene.seed = seed;
    std::size_t next = 0;
    for (std::int32_t i = 0; i < 9; ++i) {
        SceneIcon icon;
        icon.team = i < 5 ? Team::RED : Team::BLUE;
        centre(slots[next++], icon.x, icon.y);
        icon.radius = random.uniform(11.5, 15.5) * k;
        icon.thickness = random.uniform(1.5, 2.5) * k;
        // Portraits within one scene differ because i stays below 16.
        icon.portraitSeed = seed * 16 + static_cast<std::uint32_t>(i);
        scene.icons.push_back(icon);
    }
    const std::array<DistractorKind, 7> kinds{
        DistractorKind::TOWER, DistractorKind::TOWER, DistractorKind::TOWER, DistractorKind::DOT,
        DistractorKind::DOT,   DistractorKind::DOT,   DistractorKind::PING};
    for (const DistractorKind kind : kinds) {
        Distractor d;
        d.kind = kind;
        centre(slots[next++], d.x, d.y);
        d.size = (kind == DistractorKind::TOWER ? random.uniform(6.0, 9.0)
                  : kind == DistractorKind::DOT ? random.uniform(2.0, 3.0)
                                                : random.uniform(7.0, 10.0)) *
                 k;
        scene.distractors.push_back(d);
    }
    // Minion-like dots halfway between two horizontally neighbouring slots.
    for (std::int32_t i = 0; i < 4; ++i) {
        Distractor d;
        const std::int32_t column = random.between(0, GRID - 2);
        const std::int32_t row = random.between(0, GRID - 1);
        // Columns 0..2 give x = 80, 160 or 240 at 320 px, the border between two neighbouring
        // columns, at the centre height of the chosen row.
        d.x = SPACING * (column + 1) * k;
        d.y = (SPACING * 0.5 + SPACING * row) * k;
        d.size = random.uniform(2.0, 3.0) * k;
        scene.distractors.push_back(d);
    }
    return scene;
}

}  // namespace tarvelin::synth
