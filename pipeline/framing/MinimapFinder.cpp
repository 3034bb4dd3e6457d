#include "tarvelin/pipeline/framing/MinimapFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "framing/EdgeLines.h"
#include "framing/EdgeRefiner.h"
#include "framing/LumaView.h"
#include "framing/MinimapLook.h"
#include "framing/QuadCandidates.h"

namespace tarvelin::pipeline {

using framing::Corners;

namespace {

// The search works on the frame shrunk so that its shorter side is about this many pixels: first a quarter
// of a 1080p frame, quick, where most minimaps show their frame's edges; then, where nothing was found there
// (the frame's border and line merge into one blur at that scale), half.
constexpr std::array<double, 2> SEARCH_SHORT_SIDES{270.0, 540.0};
// The minimap's side, as a share of the frame's shorter side, that the search looks for.
constexpr double MIN_SIDE_SHARE = 0.08;
constexpr double MAX_SIDE_SHARE = 0.98;
// Candidates the search re-fits in full resolution, best cover first.
constexpr std::size_t CANDIDATES = 12;
// How far the first re-fit reaches across each side, as a share of the side (at least FIRST_REACH_MIN px):
// the map's edge lies up to its frame's width inside the outline the search found.
constexpr double FIRST_REACH_SHARE = 0.08;
constexpr double FIRST_REACH_MIN = 8.0;
// The second re-fit, and a follower's, reach this far: a small move between two analysed frames.
constexpr double FINE_REACH_SHARE = 0.025;
constexpr double FINE_REACH_MIN = 5.0;
constexpr double FOLLOW_REACH_SHARE = 0.05;
constexpr double FOLLOW_REACH_MIN = 6.0;
// Re-fits from the last result until no corner moves SETTLED_PIXELS; one that never settles weighs less.
constexpr int FIXED_POINT_ROUNDS = 3;
constexpr double SETTLED_PIXELS = 0.5;
constexpr double UNSETTLED_WEIGHT = 0.8;
// Results at least this share as sure as the surest compete; two results agree when no corner of one lies
// further than AGREE_PIXELS from the other's.
constexpr double SURE_SHARE = 0.9;
constexpr double AGREE_PIXELS = 2.0;
// Results whose sides' likeness (frameConsistency, -1..1) falls this far below the most alike's do not
// compete.
constexpr double CONSISTENCY_MARGIN = 0.2;
// A quad is claimed only this sure.
constexpr double CLAIM_CONFIDENCE = 0.5;

double meanSide(const Corners& q) {
    double sum = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        sum += cv::norm(q[(i + 1) % 4] - q[i]);
    }
    return sum / 4.0;
}

double largestMove(const Corners& a, const Corners& b) {
    double largest = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        largest = std::max(largest, cv::norm(a[i] - b[i]));
    }
    return largest;
}

FrameQuad normalised(const Corners& q, int width, int height) {
    const auto point = [&](const cv::Point2d& p) { return Point{p.x / width, p.y / height}; };
    return {point(q[0]), point(q[1]), point(q[2]), point(q[3])};
}

}  // namespace

struct MinimapFinder::Work {
    // One set of buffers per search scale, so that a search that goes on to the second scale reallocates
    // nothing.
    struct ScaleWork {
        cv::Mat small;
        cv::Mat scratch;
        framing::EdgeWork edges;
    };
    std::array<ScaleWork, SEARCH_SHORT_SIDES.size()> scales;
    framing::RefineWork refine;
    framing::LookWork look;

    std::vector<Corners> landed;
    std::vector<double> confidences;
    std::vector<double> consistencies;

    struct Checked {
        Corners corners;  // frame pixels
        double confidence = 0.0;
    };

    // A full search on the frame shrunk by `factor`.
    std::optional<FoundMinimap> search(const framing::LumaView& luma, int factor, ScaleWork& scale);

    // The quad re-fitted near `near` (reaching `reach` px) and checked; absent when it does not hold.
    std::optional<Checked> fitAndCheck(const framing::LumaView& luma, const Corners& near,
                                       framing::NearIs nearIs, double reach, double fineReach) {
        auto first = framing::refineQuad(luma, near, nearIs, reach, refine);
        if (!first && nearIs == framing::NearIs::FRAME_MARK) {
            // A search's outline too far askew to show the frame's marks: once more, its skew measured.
            first = framing::refineQuad(luma, near, nearIs, reach, refine, framing::Skew::MEASURED);
        }
        if (!first) {
            return std::nullopt;
        }
        // The map's edge is a fixed point of the re-fit: a quad that still moves when re-fitted from where it
        // landed sits on something else, and counts for less.
        std::optional<framing::RefinedQuad> fine = first;
        double moved = 0.0;
        for (int round = 0; round < FIXED_POINT_ROUNDS; ++round) {
            const auto next =
                framing::refineQuad(luma, fine->corners, framing::NearIs::MAP_EDGE, fineReach, refine);
            if (!next) {
                return std::nullopt;
            }
            moved = largestMove(fine->corners, next->corners);
            fine = next;
            if (moved < SETTLED_PIXELS) {
                break;
            }
        }
        const double look = framing::minimapLook(luma, fine->corners, this->look);
        const double settled = moved < SETTLED_PIXELS ? 1.0 : UNSETTLED_WEIGHT;
        const double confidence = std::min(1.0, fine->support) * look * settled;
        if (confidence < CLAIM_CONFIDENCE) {
            return std::nullopt;
        }
        return Checked{fine->corners, confidence};
    }
};

MinimapFinder::MinimapFinder() : work_(std::make_unique<Work>()) {}
MinimapFinder::~MinimapFinder() = default;

std::optional<FoundMinimap> MinimapFinder::find(const FramePlanes& frame) {
    checkFramePlanes(frame);
    const framing::LumaView luma(frame);
    const int shortSide = std::min(frame.width, frame.height);
    int searched = 0;
    for (std::size_t s = 0; s < SEARCH_SHORT_SIDES.size(); ++s) {
        const int factor = std::max(1, static_cast<int>(std::lround(shortSide / SEARCH_SHORT_SIDES[s])));
        if (factor == searched) {
            continue;
        }
        searched = factor;
        if (auto found = work_->search(luma, factor, work_->scales[s])) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<FoundMinimap> MinimapFinder::Work::search(const framing::LumaView& luma, int factor,
                                                        ScaleWork& scale) {
    const int shortSide = std::min(luma.width(), luma.height());
    luma.shrink(factor, scale.small, scale.scratch);
    const double smallShort = static_cast<double>(shortSide) / factor;
    const double minSide = std::max(10.0, MIN_SIDE_SHARE * smallShort);
    const double maxSide = MAX_SIDE_SHARE * smallShort;
    const auto lines = framing::findEdgeLines(scale.small, 0.5 * minSide, scale.edges);
    const auto candidates = framing::quadCandidates(lines, minSide, maxSide, CANDIDATES, 2.0);
    // The outlines the search finds are nested (the screen's edge, the frame's border, its line, the map):
    // re-fitted, most land on the map's edge, and one that settled on something else (a strip of the screen
    // beside the frame, a square of the map's own) lands there alone, and has a side that looks unlike the
    // others. So of the sure results whose four sides look nearly as alike as the most alike, the one that
    // most results agree with wins, and of those equally backed the one whose sides look most alike.
    landed.clear();
    confidences.clear();
    double surest = 0.0;
    for (const auto& candidate : candidates) {
        Corners near;
        for (std::size_t i = 0; i < 4; ++i) {
            near[i] = candidate.corners[i] * static_cast<double>(factor);
        }
        const double side = meanSide(near);
        if (const auto found = fitAndCheck(luma, near, framing::NearIs::FRAME_MARK,
                                           std::max(FIRST_REACH_MIN, FIRST_REACH_SHARE * side),
                                           std::max(FINE_REACH_MIN, FINE_REACH_SHARE * side))) {
            landed.push_back(found->corners);
            confidences.push_back(found->confidence);
            surest = std::max(surest, found->confidence);
        }
    }
    const auto backing = [&](const Corners& quad) {
        return std::count_if(landed.begin(), landed.end(),
                             [&](const Corners& other) { return largestMove(quad, other) <= AGREE_PIXELS; });
    };
    consistencies.assign(landed.size(), 0.0);
    double mostAlike = -1.0;
    for (std::size_t r = 0; r < landed.size(); ++r) {
        if (confidences[r] >= SURE_SHARE * surest) {
            consistencies[r] = framing::frameConsistency(luma, landed[r], look);
            mostAlike = std::max(mostAlike, consistencies[r]);
        }
    }
    std::optional<FoundMinimap> best;
    std::ptrdiff_t bestBacking = 0;
    double bestConsistency = -2.0;
    for (std::size_t r = 0; r < landed.size(); ++r) {
        if (confidences[r] < SURE_SHARE * surest || consistencies[r] < mostAlike - CONSISTENCY_MARGIN) {
            continue;
        }
        const std::ptrdiff_t backed = backing(landed[r]);
        if (backed < bestBacking) {
            continue;
        }
        const double consistency = consistencies[r];
        if (backed > bestBacking || consistency > bestConsistency) {
            bestBacking = backed;
            bestConsistency = consistency;
            best = FoundMinimap{normalised(landed[r], luma.width(), luma.height()), confidences[r]};
        }
    }
    return best;
}

std::optional<FoundMinimap> MinimapFinder::refit(const FramePlanes& frame, const FrameQuad& near) {
    checkFramePlanes(frame);
    const framing::LumaView luma(frame);
    Corners corners;
    const auto points = near.corners();
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = {points[i].x * frame.width, points[i].y * frame.height};
    }
    const double side = meanSide(corners);
    const auto found = work_->fitAndCheck(luma, corners, framing::NearIs::MAP_EDGE,
                                          std::max(FOLLOW_REACH_MIN, FOLLOW_REACH_SHARE * side),
                                          std::max(FINE_REACH_MIN, FINE_REACH_SHARE * side));
    if (!found) {
        return std::nullopt;
    }
    return FoundMinimap{normalised(found->corners, frame.width, frame.height), found->confidence};
}

}  // namespace tarvelin::pipeline
