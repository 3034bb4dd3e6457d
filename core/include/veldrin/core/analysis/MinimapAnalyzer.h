#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "veldrin/core/analysis/Analysis.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/IconMatcher.h"
#include "veldrin/core/analysis/RingDetector.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/analysis/SideEstimator.h"
#include "veldrin/core/detail/AtomicSharedPtr.h"
#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// The per-frame analysis of one minimap: ring detection, face scoring against the jungler's template, the
// jungler decision, the side estimate, and a self-calibration of the ring radius range.
//
// Calibration: on frames 3, 6, … 30 and then every 15th frame a second detection with a wide radius range
// (0.022..0.075 of the side) and a strict coverage (0.95) collects the normalised radii of clean, thin rings
// into a history of the last 40. With at least 8 collected, the upper median is compared with the middle of
// the current radius range; when it is more than 15 % off, the detector is replaced by one searching
// 0.8..1.2 times the median. This follows the minimap's real icon size (which depends on the game's minimap
// scale) without any setting.
//
// Only rings of a champion icon's size feed the history (ICON_MIN_RADIUS_FRAC and up). A real minimap holds
// other thin red rings besides the icons: the four towers and inhibitors of the red base are clean rings of
// 0.025 of the side on every frame, and a camera adds small rings of noise around 0.022. Let in, they
// outnumber the icons on most frames, the median sinks to their size, and the detector moves to a range
// where no icon is: from then on it reports the clutter and misses every champion, for the rest of the
// match. Icons measure 0.031..0.053 of the side on real minimaps (0.047 typically), so the floor sits
// between the two; rings at or above it are taken exactly as before.
//
// Threads: analyzeMinimap and analyze run on one thread at a time (the history, frame counter and warp buffer
// are theirs). The template (with its generation), the threshold and the calibrated detector are each one
// atomically published value, so another thread may replace the template or threshold at any time and a frame
// reads each once and sees it either wholly or not at all; the analysis names the template generation it
// read. The side estimator has its own lock, so resetSide() may come from another thread.
class MinimapAnalyzer {
public:
    // Calibration pass: the wide radius range (fractions of the side: 7..24 px at 320) and strict coverage
    // that make only clean rings count, and the least thinness of a ring whose radius is collected.
    static constexpr double CALIBRATION_MIN_RADIUS_FRAC = 0.022;
    static constexpr double CALIBRATION_MAX_RADIUS_FRAC = 0.075;
    static constexpr double CALIBRATION_MIN_COVERAGE = 0.95;
    static constexpr double CALIBRATION_MIN_THINNESS = 0.75;
    // Least normalised radius of a ring collected for the history (9.6 px at 320): below the smallest
    // champion icon of real minimaps (0.031), above the base's structures (0.025) and camera noise (0.022).
    static constexpr double ICON_MIN_RADIUS_FRAC = 0.03;
    // Radius history: newest 40 values kept; no recalibration before 8 are collected.
    static constexpr std::int32_t RADIUS_HISTORY = 40;
    static constexpr std::int32_t MIN_RADIUS_SAMPLES = 8;
    // Relative distance of the median from the current range's middle that triggers a recalibration, and
    // the new range around the median.
    static constexpr double RECALIBRATE_TOLERANCE = 0.15;
    static constexpr double RANGE_LOW = 0.8;
    static constexpr double RANGE_HIGH = 1.2;

    // size: side in pixels of the square the analysis works on (320 in the system); ringConfig: the detector
    // tuning, also the base of the calibration pass. The threshold starts at NORMAL's 0.42, with no template.
    MinimapAnalyzer(std::int32_t size, RingDetectorConfig ringConfig);
    MinimapAnalyzer(const MinimapAnalyzer&) = delete;
    MinimapAnalyzer& operator=(const MinimapAnalyzer&) = delete;

    // Analyses one minimap. An image of exactly size×size is analysed as it is (Analysis.minimap is the same
    // array); any other is first resampled whole to size×size.
    Analysis analyzeMinimap(const RgbImage& minimap);

    // Rectifies the quad of a camera frame into the analyzer's warp buffer (reused from call to call) and
    // analyses it. The returned Analysis.minimap is that buffer: the next analyze call overwrites it.
    Analysis analyze(const RgbImage& frame, const Quad& quad);

    // Resets the side estimate only (tracking, calibration and template stay).
    void resetSide();

    std::shared_ptr<const ChampionTemplate> championTemplate() const {
        return template_.load()->championTemplate;
    }

    // Publishes the jungler's template (absent: no icon can be the jungler) under a new generation, and
    // returns that generation. Every call makes a new one, even for the same template: generations tell
    // analyses made before a champion change (Analysis::templateGeneration) from those made after it.
    std::int64_t setChampionTemplate(std::shared_ptr<const ChampionTemplate> championTemplate);

    // The generation of the template currently published (0 before the first setChampionTemplate).
    std::int64_t templateGeneration() const { return template_.load()->generation; }

    // Least adjusted score at which the best icon is reported as the jungler.
    double threshold() const { return threshold_.load(); }
    void setThreshold(double threshold) { threshold_.store(threshold); }

    std::int32_t size() const { return size_; }

    // The current detector's minRadiusFrac .. maxRadiusFrac (shows the calibrated range).
    std::pair<double, double> radiusRange() const;

    // The last output of analyze(frame, quad), absent before the first.
    const std::optional<RgbImage>& warpBuffer() const { return warpBuffer_; }

    // face − 0.75·max(0, 0.8 − coverage): a ring at least 80 % complete keeps its face score, a less complete
    // one loses 0.75 per unit of missing coverage (0.15 at the detector's least coverage of 0.6).
    static double adjustedScore(const EnemyIcon& icon, double face);

private:
    void calibrate(const RgbImage& minimap);

    const std::int32_t size_;
    const RingDetectorConfig ringConfig_;
    const RingDetector wideDetector_;
    detail::AtomicSharedPtr<RingDetector> detector_;
    // Ring buffer of normalised radii, oldest at historyStart_.
    std::array<double, RADIUS_HISTORY> history_{};
    std::int32_t historyStart_ = 0;
    std::int32_t historyCount_ = 0;
    const IconMatcher matcher_{};
    SideEstimator sideEstimator_;
    std::optional<RgbImage> warpBuffer_;
    // The template and its generation, published together so that a frame reads both at once.
    struct PublishedTemplate {
        std::shared_ptr<const ChampionTemplate> championTemplate;
        std::int64_t generation = 0;
    };
    detail::AtomicSharedPtr<PublishedTemplate> template_;
    std::atomic<std::int64_t> lastGeneration_{0};
    std::atomic<double> threshold_;
    std::int32_t frames_ = 0;
};

}  // namespace veldrin::core
