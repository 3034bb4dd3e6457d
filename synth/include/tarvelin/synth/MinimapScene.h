#pragma once

#include <cstdint>
#include <vector>

#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::synth {

// A synthetic minimap whose answer is known: every ring, face and red distractor is listed here, so a test
// can compare what the analysis finds with what was drawn. Coordinates are image pixels with pixel centres at
// i + 0.5, origin top-left, y downwards (the detector's convention), for an image of `size`×`size` pixels.
//
//     MinimapScene scene = busyScene(7);              // or fill the lists by hand
//     scene.icons[0].portraitSeed = 42;               // the jungler's face ...
//     RgbImage minimap = renderScene(scene);
//     RgbImage portrait = Portrait(42).render();      // ... and its 120×120 portrait for the template
//
// Everything is deterministic: the same scene renders the same pixels on every machine.

enum class Team : std::uint8_t {
    RED,   // an enemy: red ring
    BLUE,  // an ally: blue ring
};

// One champion icon: a ring of the team's colour around a face painted from Portrait(portraitSeed). The face
// fills the disc inside the ring's middle circle, the portrait's edges at ±radius, as the game shows a
// portrait cropped to a circle.
struct SceneIcon {
    Team team = Team::RED;
    double x = 160.0;  // ring centre, px
    double y = 160.0;
    double radius = 13.0;    // radius of the ring band's middle circle, px
    double thickness = 2.0;  // width of the ring band, px (anti-aliased edges)
    std::uint32_t portraitSeed = 1;
};

enum class DistractorKind : std::uint8_t {
    DOT,    // a filled disc of radius `size` (minions, wards)
    TOWER,  // a filled square of side `size` with a dark outline
    PING,   // three 60-degree arcs of radius `size` around a centre dot: half a circle, never a ring
};

// A red mark that is not an icon.
struct Distractor {
    DistractorKind kind = DistractorKind::DOT;
    double x = 0.0;  // centre, px
    double y = 0.0;
    double size = 3.0;
    std::int32_t argb = static_cast<std::int32_t>(0xFFD8302Cu);
};

struct MinimapScene {
    std::int32_t size = 320;  // side of the square image, px
    std::uint32_t seed = 1;   // background texture
    std::vector<SceneIcon> icons;
    std::vector<Distractor> distractors;
};

// Ring colours.
inline constexpr std::int32_t RED_RING = static_cast<std::int32_t>(0xFFE8302Au);
inline constexpr std::int32_t BLUE_RING = static_cast<std::int32_t>(0xFF2E8CE6u);

// Renders the scene into a new size×size image: background, towers and dots, icons in list order, then pings.
veldrin::core::RgbImage renderScene(const MinimapScene& scene);

// Renders into an existing size×size image (a reused frame buffer); fails with std::invalid_argument when
// its dimensions differ from the scene's.
void renderScene(const MinimapScene& scene, veldrin::core::RgbImage& target);

// Just the map: jungle texture, the three lanes, the river and both bases, deterministic in (size, seed).
// Its pixels are never ring red.
void renderBackground(std::int32_t size, std::uint32_t seed, veldrin::core::RgbImage& target);

// Just the marks, over what the image already holds: towers and dots, icons, then pings. renderScene is
// renderBackground followed by renderMarks, so a sequence of scenes on one map can copy the map rendered once
// and paint each scene's marks over it (the background costs about twenty times the marks). Fails with
// std::invalid_argument when the image's dimensions differ from the scene's.
void renderMarks(const MinimapScene& scene, veldrin::core::RgbImage& target);

// A busy, ready-made scene: five red icons, four blue ones, red dots and towers and one ping, laid out on a
// jittered grid so that no two marks overlap; radii 11.5..15.5 px and ring thicknesses 1.5..2.5 px at side
// 320, everything scaled by size / 320. Deterministic in (seed, size).
MinimapScene busyScene(std::uint32_t seed, std::int32_t size = 320);

}  // namespace tarvelin::synth
