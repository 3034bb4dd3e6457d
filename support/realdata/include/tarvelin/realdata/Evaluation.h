#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tarvelin/realdata/EnemyMatching.h"
#include "tarvelin/realdata/RealDataSet.h"
#include "veldrin/core/analysis/Analysis.h"

namespace tarvelin::realdata {

// Side of the square the analysis works on; the 256-pixel minimaps are resampled to it by the analyzer.
inline constexpr int ANALYSIS_SIZE = 320;

// One jungler trial: an image analysed with one of its enemy champions' portrait as the template.
struct JunglerTrial {
    std::size_t box = 0;  // the champion's labelled icon
    JunglerOutcome outcome = JunglerOutcome::MISSED;
    std::optional<veldrin::core::Sighting> pick;  // the analyzer's jungler (analysis pixels in pick->icon)
    std::optional<std::size_t> pickBox;           // the box the pick belongs to
    // The adjusted score of the first detection on the champion's own box; absent when the detector did not
    // find that icon (the trial could then never be correct).
    std::optional<double> ownScore;
    double bestScore = 0.0;  // the best adjusted score of the frame (-inf-like -2 when nothing was detected)
};

// Everything measured on one image.
struct ImageResult {
    std::size_t index = 0;
    std::vector<veldrin::core::ScoredIcon> detections;  // analysis pixels, the detector's order (no template)
    EnemyMatch match;
    std::vector<JunglerTrial> trials;
};

struct Figures {
    EnemyTally enemies;
    int trials = 0;
    int correct = 0;
    int wrong = 0;
    int missed = 0;

    double correctRate() const { return trials == 0 ? 0.0 : static_cast<double>(correct) / trials; }
    double wrongRate() const { return trials == 0 ? 0.0 : static_cast<double>(wrong) / trials; }
    double missedRate() const { return trials == 0 ? 0.0 : static_cast<double>(missed) / trials; }

    // One jungler trial more, counted by its outcome.
    void addTrial(JunglerOutcome outcome);
};

// What to measure: the enemy count alone (one analysis per image) or also the jungler trials (one more
// analysis per enemy icon).
enum class Scope { ENEMIES, ENEMIES_AND_JUNGLER };

// Analyses image `index` alone: a new analyzer with the standard ring configuration and the NORMAL threshold
// for the enemy count (no template), then, in the wider scope, one new analyzer per enemy champion of the
// image with that champion's template. Each analyzer sees exactly one frame, so no calibration runs.
ImageResult evaluateImage(RealDataSet& data, std::size_t index, Scope scope);

std::vector<ImageResult> evaluateAll(RealDataSet& data, Scope scope);

Figures summarise(const std::vector<ImageResult>& results);

}  // namespace tarvelin::realdata
