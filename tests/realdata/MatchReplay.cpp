/*
 * Replays labelled frames as one match through a single pipeline, a frame every 200 ms. Alongside,
 * it runs each frame alone through a fresh pipeline at time 0, so the two tallies show what
 * carrying learnt state costs. The caller's setUp and feed callbacks decide how pipelines are
 * configured and fed. The match also records each frame's side and the last radius range.
 */
#include "MatchReplay.h"

#include <stdexcept>

#include "tarvelin/realdata/Evaluation.h"

namespace tarvelin::realdata {

namespace {

// The time between two analysed frames: the pipeline's five analyses a second.
constexpr std::int64_t FRAME_MS = 200;

// Detections are converted back to labelled pixels and tallied by the same rule as the other
// evaluations.
EnemyTally tally(const LabelledImage& labels, const pipeline::PipelineOutput& output) {
    std::vector<veldrin::core::Point> detections;
    for (const veldrin::core::EngineEnemy& e : output.engineFrame.enemies) {
        detections.push_back(toLabelPixels(labels, e.x * ANALYSIS_SIZE, e.y * ANALYSIS_SIZE, ANALYSIS_SIZE));
    }
    return matchEnemies(labels, detections).tally;
}

pipeline::PipelineOutput fed(const FeedFrame& feed, pipeline::FramePipeline& pipeline, std::size_t index,
                             std::int64_t tMs) {
    // A skipped frame becomes an exception naming its index, since it could not be tallied.
    std::optional<pipeline::PipelineOutput> output = feed(pipeline, index, tMs);
    if (!output) {
        throw std::runtime_error("frame " + std::to_string(index) + " was not analysed");
    }
    return std::move(*output);
}

}  // namespace

std::size_t MatchFigures::settledOn(const std::string& side) const {
    // The walk goes back from the end while the side matches. For [RED, BLUE, BLUE] it stops at
    // from 1 and returns 2. If the last side differs, from stays at the end and the result is 0.
    // An absent side never matches.
    std::size_t from = sides.size();
    while (from > 0 && sides[from - 1] == side) {
        --from;
    }
    return from == sides.size() ? 0 : from + 1;
}

MatchFigures replayMatch(const std::vector<LabelledImage>& labels, const SetUpPipeline& setUp,
                         const FeedFrame& feed) {
    MatchFigures figures;
    pipeline::FramePipeline match;
    setUp(match);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The match pipeline sees frame i at i·200 ms, so whatever it learns carries forward.
        const pipeline::PipelineOutput output = fed(feed, match, i, static_cast<std::int64_t>(i) * FRAME_MS);
        figures.match.add(tally(labels[i], output));
        figures.sides.push_back(output.engineFrame.side);
        figures.lastRange = output.engineFrame.radiusRange;

        // A fresh pipeline at time 0 gives the frame-alone baseline for the same frame.
        pipeline::FramePipeline alone;
        setUp(alone);
        figures.single.add(tally(labels[i], fed(feed, alone, i, 0)));
    }
    return figures;
}

}  // namespace tarvelin::realdata
