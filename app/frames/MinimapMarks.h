#pragma once

#include "tarvelin/synth/MinimapScene.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::app {

// Paints a synthetic scene's icons and marks over a map that is already in `target` (its size×size
// background, rendered once with synth::renderBackground), in the synthetic renderer's own order and style:
// towers and dots, then icons (face inside the ring's middle circle, anti-aliased ring band), then pings.
// renderScene would repaint the whole background every time, about twenty times the cost of the marks; the
// demo animates the marks ten times a second over one background.
void paintMarks(const synth::MinimapScene& scene, veldrin::core::RgbImage& target);

}  // namespace tarvelin::app
