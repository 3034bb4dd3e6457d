#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tarvelin/pipeline/facade/EngineTypes.h"
#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/facade/EngineFrame.h"

namespace tarvelin::pipeline {

// One enemy icon as the app shows it. id is the icon's 0-based index in the engine's enemy list (its
// identity in lists); x, y and radius are fractions 0..1 of the minimap side, origin top-left.
struct DetectedIcon {
    std::int32_t id = 0;
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    bool isJungler = false;

    static constexpr std::string_view RECORD_NAME = "DetectedIcon";
    static constexpr std::array<std::string_view, 5> FIELD_NAMES{"id", "x", "y", "radius", "isJungler"};
    auto fields() const { return std::tie(id, x, y, radius, isJungler); }
};

// What one analysed frame shows the user.
struct FrameResult {
    std::vector<DetectedIcon> icons;  // the engine's enemies, in its order
    bool junglerVisible = false;
    std::optional<std::string> zoneText;  // Spanish zone of the jungler
    std::optional<double> lastSeenAgo;    // seconds since the jungler was last seen; absent if never
    std::optional<MapSide> side;          // absent until the engine fixed or estimated it
    std::int64_t elapsedMs = 0;           // the analyser's time on this frame

    static constexpr std::string_view RECORD_NAME = "FrameResult";
    static constexpr std::array<std::string_view, 6> FIELD_NAMES{
        "icons", "junglerVisible", "zoneText", "lastSeenAgo", "side", "elapsedMs"};
    auto fields() const { return std::tie(icons, junglerVisible, zoneText, lastSeenAgo, side, elapsedMs); }
};

// An alert handed on to the app: its level and the sentence to speak, with the engine's kind for hosts that
// log alerts; the app's own sample alert has none.
struct PipelineAlert {
    AlertLevel level = AlertLevel::INFO;
    std::string text;
    std::optional<AlertKind> kind = {};

    static constexpr std::string_view RECORD_NAME = "PipelineAlert";
    static constexpr std::array<std::string_view, 3> FIELD_NAMES{"level", "text", "kind"};
    auto fields() const { return std::tie(level, text, kind); }
};

inline bool operator==(const DetectedIcon& a, const DetectedIcon& b) {
    return veldrin::core::record::recordEquals(a, b);
}
inline bool operator==(const FrameResult& a, const FrameResult& b) {
    return veldrin::core::record::recordEquals(a, b);
}
inline bool operator==(const PipelineAlert& a, const PipelineAlert& b) {
    return veldrin::core::record::recordEquals(a, b);
}

// The app's view of an engine frame analysed at nowMs (the same clock as the engine's lastSeenMs):
// lastSeenAgo = (nowMs − lastSeenMs) / 1000, absent when lastSeenMs is negative.
FrameResult makeFrameResult(const veldrin::core::EngineFrame& frame, std::int64_t nowMs);

// The frame's alerts in order, or none at all unless the user is watching
// (monitoring) with a jungler portrait given (hasChampion).
std::vector<PipelineAlert> gateAlerts(const veldrin::core::EngineFrame& frame, bool monitoring,
                                      bool hasChampion);

}  // namespace tarvelin::pipeline
