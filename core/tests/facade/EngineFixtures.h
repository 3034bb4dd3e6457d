#pragma once

#include <cstdint>
#include <vector>

#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core::testing {

// BGRA bytes (blue, green, red, alpha per pixel, rows back to back) of an image, as a camera or decoder
// delivers them to the engine.
inline std::vector<std::uint8_t> bgraOf(const RgbImage& image) {
    const std::size_t n = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
    std::vector<std::uint8_t> bytes(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint32_t>(image.data()[i]);
        bytes[4 * i] = static_cast<std::uint8_t>(c);
        bytes[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        bytes[4 * i + 2] = static_cast<std::uint8_t>(c >> 16);
        bytes[4 * i + 3] = static_cast<std::uint8_t>(c >> 24);
    }
    return bytes;
}

// A 320×320 minimap with red-ringed enemies of the given portrait seeds at the given centres (radius 14).
struct EnemyAt {
    double x;
    double y;
    std::uint32_t portraitSeed;
};

inline RgbImage minimapWith(const std::vector<EnemyAt>& enemies, std::uint32_t backgroundSeed = 3) {
    tarvelin::synth::MinimapScene scene;
    scene.seed = backgroundSeed;
    for (const EnemyAt& e : enemies) {
        tarvelin::synth::SceneIcon icon;
        icon.team = tarvelin::synth::Team::RED;
        icon.x = e.x;
        icon.y = e.y;
        icon.radius = 14.0;
        icon.thickness = 2.5;
        icon.portraitSeed = e.portraitSeed;
        scene.icons.push_back(icon);
    }
    return tarvelin::synth::renderScene(scene);
}

inline std::vector<std::uint8_t> portraitBgra(std::uint32_t seed) {
    return bgraOf(tarvelin::synth::Portrait(seed).render(120));
}

}  // namespace veldrin::core::testing
