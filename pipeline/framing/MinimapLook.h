#pragma once

#include <vector>

#include "framing/LumaView.h"
#include "framing/QuadCandidates.h"

namespace tarvelin::pipeline::framing {

struct LookWork {
    std::vector<float> grid;
    std::vector<double> profiles;
};

// How much the inside of a quad (frame pixels) looks like a map, 0..1: the map's picture is busy everywhere
// (lanes, river, walls, icons), where a panel, a painted-over square or a covered lens is plain. The inside
// is sampled on a LOOK_GRID × LOOK_GRID grid through the quad's perspective; the share of grid points with a
// step of at least LOOK_STEP grey levels to their neighbours is compared with BUSY_SHARE, the share a map
// reaches even when dimly filmed.
double minimapLook(const LumaView& luma, const Corners& quad, LookWork& work);

// How alike the quad's four sides look just outside it, -1..1: the game frames its map the same way on
// every side (a border, a line), so on the map's true edge the four mean profiles across the sides, from
// FRAME_SPAN_OUT of the side outside to FRAME_SPAN_IN inside, match (their mean pairwise correlation is
// high), while a side placed on something else (a strip of the screen, a lane) looks unlike the others.
double frameConsistency(const LumaView& luma, const Corners& quad, LookWork& work);

inline constexpr double FRAME_SPAN_OUT = 0.03;
inline constexpr double FRAME_SPAN_IN = 0.005;
inline constexpr int FRAME_BINS = 28;

inline constexpr int LOOK_GRID = 48;
inline constexpr float LOOK_STEP = 10.0F;
inline constexpr double BUSY_SHARE = 0.15;

}  // namespace tarvelin::pipeline::framing
