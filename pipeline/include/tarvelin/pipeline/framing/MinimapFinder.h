#pragma once

#include <memory>
#include <optional>

#include "tarvelin/pipeline/planes/FramePlanes.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::pipeline {

// A minimap seen in a camera frame: its quad (normalised raw-frame coordinates, corners labelled by where
// they lie in the raw frame: tl = smallest x + y, as FrameQuad::upright(0) labels them) and how sure the
// finder is, 0..1.
struct FoundMinimap {
    FrameQuad quad;
    double confidence = 0.0;
};

// Finds the game's minimap in a camera frame by its shape, not by one look of its frame: a square on the
// monitor (a convex quadrilateral in the frame, perspective up to about ±30°) bounded by four straight edges
// that run the whole side, with the map's busy picture inside and the frame's plain border outside.
//
//   full search: the frame's luma shrunk to a quarter (to half where nothing is found there) -> straight
//     edge segments -> the quadrilaterals four of them bound, scored by how much of each side the edges
//     cover and by the shape -> the best few re-fitted in full resolution (below) -> of those that pass the
//     content check, the one most others landed on too
//   re-fit: profiles across each side of a known quad, in full resolution -> the map's own edge in each (the
//     end of the plain border when there is one) -> a robust line per side -> the corners where they meet
//
// Never claims a quad where it sees no minimap: a covered lens, a menu, a desk give "not found". Not
// thread-safe: the working buffers are reused from call to call.
class MinimapFinder {
public:
    MinimapFinder();
    ~MinimapFinder();
    MinimapFinder(const MinimapFinder&) = delete;
    MinimapFinder& operator=(const MinimapFinder&) = delete;

    // A full search of the frame (any layout of FramePlanes, any size). Fails with std::invalid_argument for
    // a frame that fails checkFramePlanes.
    std::optional<FoundMinimap> find(const FramePlanes& frame);

    // The minimap re-fitted near where it was (`near`, normalised raw-frame coordinates): finds it again
    // after a small move (a few percent of its side) in a fraction of a full search's time. Absent when the
    // minimap is not there any more.
    std::optional<FoundMinimap> refit(const FramePlanes& frame, const FrameQuad& near);

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace tarvelin::pipeline
