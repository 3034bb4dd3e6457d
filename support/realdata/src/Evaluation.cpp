/*
 * Runs the minimap analyzer on each labelled minimap of a RealDataSet and compares its output with
 * the labels. Each image gets one plain analysis without a champion template, and its enemy
 * detections are matched. Unless the scope is ENEMIES, the image also gets one extra analysis per
 * enemy-labelled icon, using that icon's template, which records where the jungler pick landed and
 * the enemy scores. evaluateAll does this for every image in order, and summarise folds the
 * tallies and trial outcomes into Figures.
 */
#include "tarvelin/realdata/Evaluation.h"

#include "veldrin/core/analysis/MinimapAnalyzer.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/analysis/Sensitivity.h"

namespace tarvelin::realdata {

namespace {

// Output order follows `icons`, so the i-th point, and the i-th verdict matchEnemies gives it,
// belong to the i-th scored icon.
std::vector<veldrin::core::Point> centres(const LabelledImage& image,
                                          const std::vector<veldrin::core::ScoredIcon>& icons, int side) {
    std::vector<veldrin::core::Point> points;
    for (const veldrin::core::ScoredIcon& s : icons) {
        points.push_back(toLabelPixels(image, s.icon.x, s.icon.y, side));
    }
    return points;
}

veldrin::core::Analysis analyseFresh(
    const veldrin::core::RgbImage& minimap,
    std::shared_ptr<const veldrin::core::ChampionTemplate> championTemplate) {
    // A new analyzer on every call, so nothing carries over from one image or template to the
    // next. It uses the default ring config and the NORMAL sensitivity threshold.
    veldrin::core::MinimapAnalyzer analyzer(ANALYSIS_SIZE, veldrin::core::RingDetectorConfig{});
    analyzer.setThreshold(veldrin::core::threshold(veldrin::core::Sensitivity::NORMAL));
    analyzer.setChampionTemplate(std::move(championTemplate));
    return analyzer.analyzeMinimap(minimap);
}

}  // namespace

ImageResult evaluateImage(RealDataSet& data, std::size_t index, Scope scope) {
    const LabelledImage& labels = data.labels().at(index);
    const veldrin::core::RgbImage& minimap = data.minimaps().at(index);

    ImageResult result;
    result.index = index;
    const veldrin::core::Analysis plain = analyseFresh(minimap, nullptr);
    // The analysed minimap's width serves as the side for both axes in toLabelPixels.
    const int side = plain.minimap.width();
    result.detections = plain.enemies;
    result.match = matchEnemies(labels, centres(labels, plain.enemies, side));

    // ENEMIES scope stops after the plain match, leaving trials empty.
    if (scope == Scope::ENEMIES) {
        return result;
    }
    for (std::size_t box = 0; box < labels.icons.size(); ++box) {
        if (labels.icons[box].team != Team::ENEMY)
            continue;
        // One trial per enemy icon. The template comes from the data set's cache, keyed by icon
        // file.
        const veldrin::core::Analysis a = analyseFresh(minimap, data.championTemplate(labels.icons[box]));
        JunglerTrial trial;
        trial.box = box;
        trial.pick = a.jungler;
        std::optional<veldrin::core::Point> pickPoint;
        // pickBox stays empty when there is no pick or when the pick lies in no labelled circle.
        if (a.jungler) {
            pickPoint = toLabelPixels(labels, a.jungler->icon.x, a.jungler->icon.y, side);
            trial.pickBox = owningBox(labels, *pickPoint);
        }
        trial.outcome = junglerOutcome(labels, box, pickPoint);
        // bestScore stays -2.0 when the analysis reports no enemies. ownScore takes the score of
        // the first entry in a.enemies whose centre falls in this trial's box.
        trial.bestScore = -2.0;
        for (const veldrin::core::ScoredIcon& s : a.enemies) {
            if (s.score > trial.bestScore)
                trial.bestScore = s.score;
            if (!trial.ownScore &&
                owningBox(labels, toLabelPixels(labels, s.icon.x, s.icon.y, side)) == box) {
                trial.ownScore = s.score;
            }
        }
        result.trials.push_back(trial);
    }
    return result;
}

std::vector<ImageResult> evaluateAll(RealDataSet& data, Scope scope) {
    std::vector<ImageResult> results;
    for (std::size_t i = 0; i < data.labels().size(); ++i) {
        results.push_back(evaluateImage(data, i, scope));
    }
    return results;
}

// Each call adds one to trials and one to the counter for its outcome.
void Figures::addTrial(JunglerOutcome outcome) {
    ++trials;
    switch (outcome) {
        case JunglerOutcome::CORRECT:
            ++correct;
            break;
        case JunglerOutcome::WRONG:
            ++wrong;
            break;
        case JunglerOutcome::MISSED:
            ++missed;
            break;
    }
}

// Adds every image's enemy tally and every jungler trial outcome into a single Figures.
Figures summarise(const std::vector<ImageResult>& results) {
    Figures f;
    for (const ImageResult& r : results) {
        f.enemies.add(r.match.tally);
        for (const JunglerTrial& t : r.trials) {
            f.addTrial(t.outcome);
        }
    }
    return f;
}

}  // namespace tarvelin::realdata
