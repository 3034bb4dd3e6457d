#pragma once

#include <optional>
#include <vector>

#include "framing/LumaView.h"
#include "framing/QuadCandidates.h"

namespace tarvelin::pipeline::framing {

// A quad re-fitted on the map's own edge, in frame pixels (pixel-centre coordinates), and how well each
// side held: the share of its profiles whose edge lay on the fitted line, the lowest of the four.
struct RefinedQuad {
    Corners corners;
    double support = 0.0;
};

// Working buffers, reused.
struct RefineWork {
    std::vector<float> profiles;  // PROFILES × (2·reach + 1) samples of one side
    std::vector<double> mean;
    std::vector<double> spread;
    std::vector<double> scores;
    std::vector<double> along;
    std::vector<double> across;
    std::vector<double> residuals;
    std::vector<double> sorted;
    std::vector<bool> keep;
};

// Finds the map's edge near each side of `near` (frame pixels) and fits the quad to it.
//
// Across each side, PROFILES lines of luma samples reach `reach` pixels (plus the frame's width) out and in.
// What runs along the whole side (the frame's border and its line) looks the same in every profile; the
// map, busy, differs from profile to profile; and the map's own edge is often invisible (its margins are as
// dark as the frame). So the side is placed by the frame's marks: the middle of its line when the mean
// profile shows one (a narrow bright ridge, plain along the side, with the busier map inside: the one
// nearest where `near` puts the line, or without that the innermost of the prominent ones), else the border
// (a strong step into a plain band the frame's width deep, helped by the step out of it where the map
// shows; of several, the one nearest where `near` puts the border's edge). Each profile's own mark near
// that depth (for the border, a step the same way as the mean profile's) is located to a fraction of a
// pixel, a line fitted through the marks
// (those far off it dropped), moved inward by the frame's inset, and the corners are where the four lines
// meet. Absent when a side shows neither mark or too few profiles agree (under MIN_SUPPORT).
//
// What `near` traces: one of the frame's marks (a search's outline) or the map's edge (a refined quad).
enum class NearIs { FRAME_MARK, MAP_EDGE };

// Whether `near`'s sides run along the frame (a refined quad, a search's outline as found) or may lie askew
// to it by several pixels end to end, which is then measured and taken out before the marks are looked for.
enum class Skew { NONE, MEASURED };

std::optional<RefinedQuad> refineQuad(const LumaView& luma, const Corners& near, NearIs nearIs, double reach,
                                      RefineWork& work, Skew skew = Skew::NONE);

inline constexpr int PROFILES = 48;
inline constexpr double MIN_SUPPORT = 0.2;
inline constexpr int SKEW_GROUPS = 6;
inline constexpr int SKEW_ROUNDS = 2;

// How far inside the frame's marks the map starts, as shares of the side: from the middle of the frame's
// line, or from the border's outer edge when the frame has no line. The game draws its frame a pixel
// further from the map on the right and at the bottom than on the left and at the top.
struct FrameInset {
    double line = 0.0;
    double border = 0.0;
};
inline constexpr FrameInset TOP_LEFT_INSET{0.0107, 0.0220};
inline constexpr FrameInset BOTTOM_RIGHT_INSET{0.0139, 0.0212};

}  // namespace tarvelin::pipeline::framing
