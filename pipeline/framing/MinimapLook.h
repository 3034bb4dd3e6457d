#pragma once

#include <vector>

#include "framing/LumaView.h"
#include "framing/QuadCandidates.h"

namespace tarvelin::pipeline::framing {

struct LookWork {
    std::vector<float> grid;
};

// How much the inside of a quad (frame pixels) looks like a map, 0..1: the map's picture is busy everywhere
// (lanes, river, walls, icons), where a panel, a painted-over square or a covered lens is plain. The inside
// is sampled on a LOOK_GRID × LOOK_GRID grid through the quad's perspective; the share of grid points with a
// step of at least LOOK_STEP grey levels to their neighbours is compared with BUSY_SHARE, the share a map
// reaches even when dimly filmed.
double minimapLook(const LumaView& luma, const Corners& quad, LookWork& work);

inline constexpr int LOOK_GRID = 48;
inline constexpr float LOOK_STEP = 10.0F;
inline constexpr double BUSY_SHARE = 0.15;

}  // namespace tarvelin::pipeline::framing
