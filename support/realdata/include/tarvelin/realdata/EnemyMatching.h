#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "tarvelin/realdata/Labels.h"
#include "veldrin/core/geometry/Point.h"

namespace tarvelin::realdata {

// How one detection was counted against the labelled boxes.
enum class DetectionVerdict {
    TRUE_POSITIVE,  // first detection on an enemy box
    ON_UNKNOWN,     // on a box whose team could not be told: counts neither way
    ON_ALLY,        // false positive: a blue-ringed icon
    DUPLICATE,      // false positive: an enemy box that already has its detection
    ON_NOTHING,     // false positive: no box near enough
};

const char* name(DetectionVerdict verdict);

// Enemy detection counts of one image (or of several, summed with add).
struct EnemyTally {
    int enemies = 0;  // enemy boxes
    int truePositives = 0;
    int falsePositives = 0;

    int misses() const { return enemies - truePositives; }
    double recall() const { return enemies == 0 ? 0.0 : static_cast<double>(truePositives) / enemies; }
    double precision() const {
        const int detections = truePositives + falsePositives;
        return detections == 0 ? 0.0 : static_cast<double>(truePositives) / detections;
    }
    void add(const EnemyTally& o) {
        enemies += o.enemies;
        truePositives += o.truePositives;
        falsePositives += o.falsePositives;
    }
};

// The per-detection verdicts (in detection order), which enemy boxes were found, and the tally.
struct EnemyMatch {
    std::vector<DetectionVerdict> verdicts;
    std::vector<std::optional<std::size_t>> boxes;  // the box each detection belongs to
    std::vector<bool> found;  // per labelled icon: an enemy box that got its true positive
    EnemyTally tally;
};

// A detection centre in pixels of an analysed square minimap of side analysedSide, moved to the labelled
// image's pixels (both with pixel i spanning i..i+1, so the scaling is a plain ratio).
veldrin::core::Point toLabelPixels(const LabelledImage& image, double x, double y, int analysedSide);

// The box a point (label pixels) belongs to: the nearest box whose centre lies within its r of the point
// (distance ≤ r); the earlier box on equal distances. Absent when no box is that close.
std::optional<std::size_t> owningBox(const LabelledImage& image, veldrin::core::Point p);

// Counts detections (label pixels, in the detector's order) against the image's boxes: the first detection
// on an enemy box is a true positive; one on an unknown box counts neither way; one on an ally box, on an
// enemy box already matched, or on no box is a false positive; enemy boxes left over are misses.
EnemyMatch matchEnemies(const LabelledImage& image, std::span<const veldrin::core::Point> detections);

enum class JunglerOutcome { CORRECT, WRONG, MISSED };

const char* name(JunglerOutcome outcome);

// The jungler pick for the champion of box championBox: correct when the pick belongs to that box, wrong
// when it belongs to another box or to none, missed when there is no pick.
JunglerOutcome junglerOutcome(const LabelledImage& image, std::size_t championBox,
                              std::optional<veldrin::core::Point> pick);

}  // namespace tarvelin::realdata
