#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/realdata/EnemyMatching.h"
#include "tarvelin/realdata/Labels.h"

namespace tarvelin::realdata {

// Hands frame `index` of a match to a pipeline at media time tMs; absent when the pipeline skipped it.
using FeedFrame = std::function<std::optional<pipeline::PipelineOutput>(pipeline::FramePipeline&,
                                                                        std::size_t index, std::int64_t tMs)>;

// Sets a new pipeline up as the match's: enhancement, quad.
using SetUpPipeline = std::function<void(pipeline::FramePipeline&)>;

// A set of labelled frames replayed as one match (one pipeline for all, a frame every 200 ms, so whatever the
// analysis learns carries over) and frame by frame (a new pipeline per frame), counted by the real set's
// matching rule.
struct MatchFigures {
    EnemyTally match;   // one pipeline through every frame
    EnemyTally single;  // a new pipeline per frame
    // The side the match's engine reported after each frame ("BLUE", "RED" or absent).
    std::vector<std::optional<std::string>> sides;
    // The ring radius range the match's engine searched with after its last frame, fractions of the side.
    std::pair<double, double> lastRange{0.0, 0.0};

    // The first frame (1-based) from which the match's side stays `side` to the end; 0 when it never does.
    std::size_t settledOn(const std::string& side) const;
};

MatchFigures replayMatch(const std::vector<LabelledImage>& labels, const SetUpPipeline& setUp,
                         const FeedFrame& feed);

}  // namespace tarvelin::realdata
