/*
 * Turns camera frames into per-frame minimap analyses. Each frame is warped to a square of size_
 * pixels, and the current ring detector finds the enemy icons. Each icon is scored against the
 * published champion template, and the best score above the threshold becomes the jungler
 * sighting. The frame then feeds the side estimator. On calibration frames a wider detector
 * measures icon radii, and the main detector is replaced when their median drifts from its range.
 * The detector and the template are each loaded once per frame, so a frame never mixes two of
 * either.
 */
#include "veldrin/core/analysis/MinimapAnalyzer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "common/TotalOrder.h"
#include "veldrin/core/analysis/Sensitivity.h"
#include "veldrin/core/geometry/Warp.h"

namespace veldrin::core {
namespace {

// max(0, v) as a mathematical max: a NaN passes through.
double atLeastZero(double v) {
    // The comparison below would turn a NaN into 0, so it is returned first.
    if (std::isnan(v)) {
        return v;
    }
    return v > 0.0 ? v : 0.0;
}

// Same detector settings, but with the calibration radius range and coverage, to find icons
// outside the current range.
RingDetectorConfig calibrationConfig(const RingDetectorConfig& base) {
    RingDetectorConfig wide = base;
    wide.minRadiusFrac = MinimapAnalyzer::CALIBRATION_MIN_RADIUS_FRAC;
    wide.maxRadiusFrac = MinimapAnalyzer::CALIBRATION_MAX_RADIUS_FRAC;
    wide.minCoverage = MinimapAnalyzer::CALIBRATION_MIN_COVERAGE;
    return wide;
}

// Frames 3, 6, … 30, then every 15th: dense while the first frames teach the radius, sparse afterwards.
bool isCalibrationFrame(std::int32_t counter) {
    // Frames 15 and 30 meet both conditions and are still calibrated only once.
    return (counter < 31 && counter % 3 == 0) || counter % 15 == 0;
}

}  // namespace

MinimapAnalyzer::MinimapAnalyzer(std::int32_t size, RingDetectorConfig ringConfig)
    : size_(size),
      ringConfig_(ringConfig),
      wideDetector_(calibrationConfig(ringConfig)),
      detector_(std::make_shared<const RingDetector>(ringConfig)),
      template_(std::make_shared<const PublishedTemplate>()),
      threshold_(core::threshold(Sensitivity::NORMAL)) {}

std::int64_t MinimapAnalyzer::setChampionTemplate(std::shared_ptr<const ChampionTemplate> championTemplate) {
    // Each call gets a new generation, which analyses report so callers can tell which template
    // scored them.
    const std::int64_t generation = ++lastGeneration_;
    template_.store(std::make_shared<const PublishedTemplate>(
        PublishedTemplate{std::move(championTemplate), generation}));
    return generation;
}

double MinimapAnalyzer::adjustedScore(const EnemyIcon& icon, double face) {
    // Icons whose ring coverage is below 0.8 lose 0.75 per unit missing: a face of 0.9 with
    // coverage 0.6 scores 0.9 − 0.75·0.2 = 0.75, while coverage of 0.8 or more keeps the face
    // score.
    return face - 0.75 * atLeastZero(0.8 - icon.coverage);
}

std::pair<double, double> MinimapAnalyzer::radiusRange() const {
    const std::shared_ptr<const RingDetector> detector = detector_.load();
    return {detector->config().minRadiusFrac, detector->config().maxRadiusFrac};
}

void MinimapAnalyzer::resetSide() {
    sideEstimator_.reset();
}

Analysis MinimapAnalyzer::analyze(const RgbImage& frame, const Quad& quad) {
    // The previous warp result is offered as the buffer and kept for the next frame.
    RgbImage warped = Warp::toSquare(frame, quad, size_, warpBuffer_ ? &*warpBuffer_ : nullptr);
    warpBuffer_ = std::move(warped);
    return analyzeMinimap(*warpBuffer_);
}

Analysis MinimapAnalyzer::analyzeMinimap(const RgbImage& input) {
    const auto start = std::chrono::steady_clock::now();

    // An input already square at size_ is used as it is; any other is resampled whole into that
    // square.
    const RgbImage minimap =
        input.width() == size_ && input.height() == input.width()
            ? input
            : Warp::toSquare(input, Quad::rect(0, 0, input.width(), input.height()), size_);

    const std::vector<EnemyIcon> icons = detector_.load()->detect(minimap);

    const std::shared_ptr<const PublishedTemplate> published = template_.load();
    const ChampionTemplate* championTemplate = published->championTemplate.get();
    std::vector<ScoredIcon> enemies;
    enemies.reserve(icons.size());
    for (const EnemyIcon& icon : icons) {
        const double score =
            championTemplate ? adjustedScore(icon, matcher_.score(minimap, icon, *championTemplate)) : 0.0;
        enemies.push_back(ScoredIcon{icon, score});
    }

    // The first icon with the greatest score; a later equal score does not replace it.
    const ScoredIcon* best = nullptr;
    for (const ScoredIcon& scored : enemies) {
        if (best == nullptr || total_order::compare(scored.score, best->score) > 0) {
            best = &scored;
        }
    }
    std::optional<Sighting> jungler;
    // The threshold is read through load(), as the detector and the template are.
    if (championTemplate && best != nullptr && best->score >= threshold_.load()) {
        // The position is a fraction of the minimap's side, in 0 to 1.
        jungler = Sighting{best->icon.x / minimap.width(), best->icon.y / minimap.height(), best->score,
                           best->icon};
    }

    sideEstimator_.add(minimap);

    // Wraps like a 32-bit counter instead of overflowing (after 13 years at 5 frames/s).
    frames_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(frames_) + 1u);
    if (isCalibrationFrame(frames_)) {
        calibrate(minimap);
    }

    const auto elapsed = std::chrono::steady_clock::now() - start;
    const std::int64_t elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return Analysis{minimap,   std::move(enemies),   jungler, sideEstimator_.side(),
                    elapsedMs, published->generation};
}

void MinimapAnalyzer::calibrate(const RgbImage& minimap) {
    // Only thin rings at least ICON_MIN_RADIUS_FRAC of the width count as radius samples.
    for (const EnemyIcon& icon : wideDetector_.detect(minimap)) {
        if (icon.thinness < CALIBRATION_MIN_THINNESS) {
            continue;
        }
        const double radius = icon.radius / minimap.width();
        if (radius < ICON_MIN_RADIUS_FRAC) {
            continue;  // a structure of the base or camera noise, never a champion
        }
        // A ring buffer: historyStart_ is the oldest sample and historyCount_ grows until
        // RADIUS_HISTORY, after which each new sample overwrites the oldest.
        if (historyCount_ < RADIUS_HISTORY) {
            history_[static_cast<std::size_t>((historyStart_ + historyCount_) % RADIUS_HISTORY)] = radius;
            ++historyCount_;
        } else {
            history_[static_cast<std::size_t>(historyStart_)] = radius;  // replaces the oldest
            historyStart_ = (historyStart_ + 1) % RADIUS_HISTORY;
        }
    }
    if (historyCount_ < MIN_RADIUS_SAMPLES) {
        return;
    }

    // Upper median: element count/2 of the values sorted ascending (order of the ring buffer is immaterial).
    std::array<double, RADIUS_HISTORY> sorted = history_;
    const auto end = sorted.begin() + historyCount_;
    std::sort(sorted.begin(), end, [](double a, double b) { return total_order::compare(a, b) < 0; });
    // With four samples 0.02, 0.03, 0.04 and 0.05 this picks index 2, so the median is 0.04.
    const double median = sorted[static_cast<std::size_t>(historyCount_ / 2)];

    const RingDetectorConfig current = detector_.load()->config();
    const double mid = (current.minRadiusFrac + current.maxRadiusFrac) * 0.5;
    // Relative drift from the range's midpoint: a range of 0.03 to 0.05 has a mid of 0.04, and a
    // median of 0.05 drifts by 0.25.
    if (std::abs(median - mid) / mid > RECALIBRATE_TOLERANCE) {
        RingDetectorConfig calibrated = current;
        calibrated.minRadiusFrac = median * RANGE_LOW;
        calibrated.maxRadiusFrac = median * RANGE_HIGH;
        // The new detector applies from the next frame's load, and radiusRange reports it.
        detector_.store(std::make_shared<const RingDetector>(calibrated));
    }
}

}  // namespace veldrin::core
