#pragma once

#include <array>
#include <vector>

#include <opencv2/core.hpp>

#include "framing/EdgeLines.h"

namespace tarvelin::pipeline::framing {

// Four corners tl, tr, br, bl (pixel-centre coordinates of the picture they were found in).
using Corners = std::array<cv::Point2d, 4>;

// A quadrilateral four edge lines bound, and how well they bound it: the mean share of each side that its
// line covers, 0..1.
struct QuadCandidate {
    Corners corners;
    double cover = 0.0;
};

// The quadrilaterals that two nearly horizontal and two nearly vertical lines bound and that could be a
// square seen in perspective: sides between minSide and maxSide, opposite sides alike (ratio within
// MAX_SIDE_RATIO), width and height alike (within MAX_ASPECT), corners within MAX_CORNER_SKEW_DEGREES of a
// right angle, and every side covered by its line for at least MIN_SIDE_COVER of its length. The best
// `keep`, by cover, with near duplicates (every corner within `duplicate` pixels of a better one's) left out.
std::vector<QuadCandidate> quadCandidates(const std::vector<EdgeLine>& lines, double minSide, double maxSide,
                                          std::size_t keep, double duplicate);

inline constexpr double MAX_SIDE_RATIO = 1.5;
inline constexpr double MAX_ASPECT = 1.7;
inline constexpr double MAX_CORNER_SKEW_DEGREES = 30.0;
inline constexpr double MIN_SIDE_COVER = 0.35;

}  // namespace tarvelin::pipeline::framing
