/*
 * Scores analysis output against hand-labelled icons. Each detection point, already in label
 * pixels, is owned by the nearest labelled icon whose circle contains it, and that icon's team
 * decides the detection's verdict. matchEnemies counts the labelled enemies, the true positives
 * and the false positives, and keeps a verdict and an owning box for each detection, in detection
 * order. junglerOutcome applies the same ownership test to a single pick. toLabelPixels converts
 * analysis coordinates into label pixels before either function sees them.
 */
#include "tarvelin/realdata/EnemyMatching.h"

#include <cmath>
#include <limits>

namespace tarvelin::realdata {

const char* name(DetectionVerdict verdict) {
    switch (verdict) {
        case DetectionVerdict::TRUE_POSITIVE:
            return "TRUE_POSITIVE";
        case DetectionVerdict::ON_UNKNOWN:
            return "ON_UNKNOWN";
        case DetectionVerdict::ON_ALLY:
            return "ON_ALLY";
        case DetectionVerdict::DUPLICATE:
            return "DUPLICATE";
        case DetectionVerdict::ON_NOTHING:
            return "ON_NOTHING";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

const char* name(JunglerOutcome outcome) {
    switch (outcome) {
        case JunglerOutcome::CORRECT:
            return "CORRECT";
        case JunglerOutcome::WRONG:
            return "WRONG";
        case JunglerOutcome::MISSED:
            return "MISSED";
    }
    return "?";
}

veldrin::core::Point toLabelPixels(const LabelledImage& image, double x, double y, int analysedSide) {
    // Scales each axis separately from the analysis square to the labelled image. Example: side
    // 256 and an image of 512×384 map (128, 64) to (256, 48).
    return {x * image.width / analysedSide, y * image.height / analysedSide};
}

std::optional<std::size_t> owningBox(const LabelledImage& image, veldrin::core::Point p) {
    std::optional<std::size_t> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < image.icons.size(); ++i) {
        const LabelledIcon& icon = image.icons[i];
        const double d = p.distanceTo({icon.cx, icon.cy});
        // The containment test is inclusive (d equal to r counts). Where circles overlap, the
        // nearest centre wins, and a tie keeps the earlier icon because the comparison is strict.
        // The result is empty when no circle holds the point.
        if (d <= icon.r && d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

EnemyMatch matchEnemies(const LabelledImage& image, std::span<const veldrin::core::Point> detections) {
    EnemyMatch match;
    // One flag per icon index. The first detection on an enemy sets its flag, and any later
    // detection on the same enemy becomes DUPLICATE.
    match.found.assign(image.icons.size(), false);
    for (const LabelledIcon& icon : image.icons) {
        if (icon.team == Team::ENEMY)
            ++match.tally.enemies;
    }
    for (const veldrin::core::Point& p : detections) {
        const std::optional<std::size_t> box = owningBox(image, p);
        DetectionVerdict verdict = DetectionVerdict::ON_NOTHING;
        if (box) {
            switch (image.icons[*box].team) {
                case Team::ENEMY:
                    verdict =
                        match.found[*box] ? DetectionVerdict::DUPLICATE : DetectionVerdict::TRUE_POSITIVE;
                    match.found[*box] = true;
                    break;
                case Team::ALLY:
                    verdict = DetectionVerdict::ON_ALLY;
                    break;
                case Team::UNKNOWN:
                    verdict = DetectionVerdict::ON_UNKNOWN;
                    break;
            }
        }
        // ON_UNKNOWN counts as neither hit nor miss. DUPLICATE, ON_ALLY and ON_NOTHING are false
        // positives. Example: hits on enemy A, on A again, on an unknown icon and on empty space
        // give 1 true positive and 2 false positives.
        if (verdict == DetectionVerdict::TRUE_POSITIVE) {
            ++match.tally.truePositives;
        } else if (verdict != DetectionVerdict::ON_UNKNOWN) {
            ++match.tally.falsePositives;
        }
        match.verdicts.push_back(verdict);
        match.boxes.push_back(box);
    }
    return match;
}

JunglerOutcome junglerOutcome(const LabelledImage& image, std::size_t championBox,
                              std::optional<veldrin::core::Point> pick) {
    if (!pick)
        return JunglerOutcome::MISSED;
    // A pick inside no circle yields nullopt, which never equals championBox, so it counts as
    // WRONG just like a pick in another icon's box.
    return owningBox(image, *pick) == championBox ? JunglerOutcome::CORRECT : JunglerOutcome::WRONG;
}

}  // namespace tarvelin::realdata
