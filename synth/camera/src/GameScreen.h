#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "tarvelin/synth/camera/CameraSetup.h"

namespace tarvelin::synth::camera {

// The game as the monitor shows it around the minimap: a blurry, colourful world under the interface — the
// action bar with its ability slots and health and mana bars, a score panel, the minimap's dark frame with a
// line of the given colour (or none) and its three round buttons. The frame scales with the minimap, as the
// game scales its minimap as a whole. SCREEN_WIDTH × SCREEN_HEIGHT BGR bytes (gamma-encoded, as the
// monitor receives them); the minimap's own square is left dark, for the frames to fill.
//
// Nothing here is ring red: the minimap's surroundings must not add icons that are not on the minimap.
// Deterministic in (minimap, corner, seed, line).
cv::Mat drawGameScreen(const cv::Rect& minimap, ScreenCorner corner, std::uint32_t seed,
                       FrameLine line = FrameLine::GOLD);

}  // namespace tarvelin::synth::camera
