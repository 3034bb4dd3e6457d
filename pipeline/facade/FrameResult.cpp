/*
 * Turns an engine frame into what the pipeline hands on: makeFrameResult copies enemies into
 * icons, the jungler's visibility, zone and side, and converts the last sighting into seconds ago.
 * gateAlerts converts the engine's alerts, but only while monitoring with a champion chosen.
 */
#include "tarvelin/pipeline/facade/FrameResult.h"

namespace tarvelin::pipeline {

FrameResult makeFrameResult(const veldrin::core::EngineFrame& frame, std::int64_t nowMs) {
    FrameResult result;
    result.icons.reserve(frame.enemies.size());
    std::int32_t id = 0;
    for (const veldrin::core::EngineEnemy& enemy : frame.enemies) {
        // Ids are just positions in this frame's enemy list, counted from 0 on every call.
        result.icons.push_back({id++, enemy.x, enemy.y, enemy.radius, enemy.isJungler});
    }
    result.junglerVisible = frame.junglerVisible;
    result.zoneText = frame.zoneText;
    // A negative lastSeenMs leaves lastSeenAgo unset; otherwise nowMs 5000 and lastSeenMs 3500
    // give 1.5 seconds.
    if (frame.lastSeenMs >= 0) {
        result.lastSeenAgo = static_cast<double>(nowMs - frame.lastSeenMs) / 1000.0;
    }
    result.side = mapSideOf(frame.side);
    result.elapsedMs = frame.elapsedMs;
    return result;
}

std::vector<PipelineAlert> gateAlerts(const veldrin::core::EngineFrame& frame, bool monitoring,
                                      bool hasChampion) {
    std::vector<PipelineAlert> alerts;
    // Either flag false drops every engine alert of the frame.
    if (!monitoring || !hasChampion) {
        return alerts;
    }
    alerts.reserve(frame.alerts.size());
    for (const veldrin::core::EngineAlert& alert : frame.alerts) {
        alerts.push_back({alertLevelOf(alert.level), alert.text, alertKindOf(alert.kind)});
    }
    return alerts;
}

}  // namespace tarvelin::pipeline
