#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veldrin::core {

// The engine's per-frame results: plain holders of numbers and texts that a host reads without knowing any
// other core type.

// One alert of the frame: the sentence to speak, the level name ("INFO", "WARNING", "DANGER") and the kind
// name ("APPEARED", "ZONE_CHANGE", "DANGER", "GANK", "INVADE", "MISSING").
struct EngineAlert {
    std::string text;
    std::string level;
    std::string kind;
};

// One enemy icon; x, y and radius are fractions 0..1 of the minimap side, origin top-left.
struct EngineEnemy {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    double score = 0.0;
    bool isJungler = false;
};

struct EngineFrame {
    std::vector<EngineAlert> alerts;   // at most one
    std::vector<EngineEnemy> enemies;  // in the analysis' order
    bool junglerVisible = false;
    std::optional<std::string> zoneText;  // the jungler's zone in Spanish, worded for the effective side
    std::int64_t lastSeenMs = -1;         // caller's clock; -1 when not seen since the last reset
    std::optional<std::string> side;      // "BLUE" or "RED", absent when neither fixed nor estimated
    double bestScore = 0.0;               // highest enemy score, 0.0 with no enemies
    std::int64_t elapsedMs = 0;           // analysis time of this frame
    // The ring radii the detector searches from the next frame on, fractions of the side (min, max): what
    // the analysis has learnt of the icons' size so far.
    std::pair<double, double> radiusRange{0.0, 0.0};
};

}  // namespace veldrin::core
