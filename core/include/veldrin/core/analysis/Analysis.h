#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/image/RgbImage.h"
#include "veldrin/core/map/MapEnums.h"

namespace veldrin::core {

// One detected icon with its adjusted face score (0 when no template is set).
struct ScoredIcon {
    EnemyIcon icon;
    double score = 0.0;

    static constexpr std::string_view RECORD_NAME = "ScoredIcon";
    static constexpr std::array<std::string_view, 2> FIELD_NAMES{"icon", "score"};
    auto fields() const { return std::tie(icon, score); }
};

// The jungler as seen in one frame: its centre as fractions 0..1 of the minimap side (origin top-left, y
// downwards), the adjusted score that won, and the icon in minimap pixels.
struct Sighting {
    double x = 0.0;
    double y = 0.0;
    double score = 0.0;
    EnemyIcon icon;

    static constexpr std::string_view RECORD_NAME = "Sighting";
    static constexpr std::array<std::string_view, 4> FIELD_NAMES{"x", "y", "score", "icon"};
    auto fields() const { return std::tie(x, y, score, icon); }
};

// The result of analysing one minimap. The minimap compares by identity (images have no value equality).
struct Analysis {
    // The square image that was analysed (after analyze(frame, quad): the analyzer's warp buffer, which the
    // next analyze call overwrites).
    RgbImage minimap;
    // Every detected icon, in the detector's order (coverage descending, then thinness descending).
    std::vector<ScoredIcon> enemies;
    // The jungler, when the best icon reaches the threshold.
    std::optional<Sighting> jungler;
    // The side estimator's current verdict.
    std::optional<Side> estimatedSide;
    // Whole milliseconds the analysis took, calibration included.
    std::int64_t elapsedMs = 0;
    // The generation of the champion template the icons were scored against (MinimapAnalyzer::
    // templateGeneration() at the time): a consumer can tell an analysis made before a champion change.
    std::int64_t templateGeneration = 0;

    static constexpr std::string_view RECORD_NAME = "Analysis";
    static constexpr std::array<std::string_view, 6> FIELD_NAMES{
        "minimap", "enemies", "jungler", "estimatedSide", "elapsedMs", "templateGeneration"};
    auto fields() const {
        return std::tie(minimap, enemies, jungler, estimatedSide, elapsedMs, templateGeneration);
    }
};

}  // namespace veldrin::core
