/*
 * Translates between the pipeline's alert and side enums and the engine core's. The `name`
 * functions give each value the core's spelling; FRAMING has its own text, and UNKNOWN gives
 * "UNKNOWN". The `...Of` functions parse engine text through the core's lookups. Text the core
 * does not recognise becomes UNKNOWN and is reported once per distinct text to standard error.
 * That reporting goes through a process-wide set guarded by a mutex, so it can be called from any
 * thread.
 */
#include "tarvelin/pipeline/facade/EngineTypes.h"

#include <iostream>
#include <mutex>
#include <set>

#include "veldrin/core/alerts/Alert.h"
#include "veldrin/core/map/MapEnums.h"

namespace tarvelin::pipeline {

namespace core = veldrin::core;

namespace {

constexpr std::string_view UNKNOWN_NAME = "UNKNOWN";

// Once per distinct text: an unknown level would otherwise be reported five times a second.
void reportUnknown(std::string_view what, std::string_view text) {
    // Both statics live for the whole process. The set grows by one entry for each distinct
    // unrecognised text and is never cleared.
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    const std::scoped_lock lock(mutex);
    // The newline keeps the category and the text apart, so the same text under two different
    // categories gives two separate reports.
    std::string key = std::string(what) + '\n' + std::string(text);
    if (!reported.insert(std::move(key)).second) {
        return;
    }
    std::cerr << "Tarvelin: el motor dio un " << what << " desconocido: \"" << text << "\"\n";
}

}  // namespace

std::string_view name(AlertLevel level) {
    switch (level) {
        case AlertLevel::INFO:
            return core::name(core::AlertLevel::INFO);
        case AlertLevel::WARNING:
            return core::name(core::AlertLevel::WARNING);
        case AlertLevel::DANGER:
            return core::name(core::AlertLevel::DANGER);
        case AlertLevel::UNKNOWN:
            break;
    }
    return UNKNOWN_NAME;
}

std::string_view name(AlertKind kind) {
    switch (kind) {
        case AlertKind::APPEARED:
            return core::name(core::AlertKind::APPEARED);
        case AlertKind::ZONE_CHANGE:
            return core::name(core::AlertKind::ZONE_CHANGE);
        case AlertKind::DANGER:
            return core::name(core::AlertKind::DANGER);
        case AlertKind::GANK:
            return core::name(core::AlertKind::GANK);
        case AlertKind::INVADE:
            return core::name(core::AlertKind::INVADE);
        case AlertKind::MISSING:
            return core::name(core::AlertKind::MISSING);
        case AlertKind::FRAMING:
            // FRAMING comes from the camera's framing alerts, not from the engine, so it has no
            // core name to borrow.
            return "FRAMING";
        case AlertKind::UNKNOWN:
            break;
    }
    return UNKNOWN_NAME;
}

std::string_view name(MapSide side) {
    switch (side) {
        case MapSide::BLUE:
            return core::name(core::Side::BLUE);
        case MapSide::RED:
            return core::name(core::Side::RED);
        case MapSide::UNKNOWN:
            break;
    }
    return UNKNOWN_NAME;
}

AlertLevel alertLevelOf(std::string_view engineText) {
    const std::optional<core::AlertLevel> level = core::alertLevelFromName(engineText);
    if (!level) {
        reportUnknown("nivel de alerta", engineText);
        return AlertLevel::UNKNOWN;
    }
    switch (*level) {
        case core::AlertLevel::INFO:
            return AlertLevel::INFO;
        case core::AlertLevel::WARNING:
            return AlertLevel::WARNING;
        case core::AlertLevel::DANGER:
            return AlertLevel::DANGER;
    }
    // Reached only for a core value outside the three listed, which then maps to UNKNOWN without a
    // report.
    return AlertLevel::UNKNOWN;
}

AlertKind alertKindOf(std::string_view engineText) {
    const std::optional<core::AlertKind> kind = core::alertKindFromName(engineText);
    if (!kind) {
        reportUnknown("tipo de alerta", engineText);
        return AlertKind::UNKNOWN;
    }
    switch (*kind) {
        case core::AlertKind::APPEARED:
            return AlertKind::APPEARED;
        case core::AlertKind::ZONE_CHANGE:
            return AlertKind::ZONE_CHANGE;
        case core::AlertKind::DANGER:
            return AlertKind::DANGER;
        case core::AlertKind::GANK:
            return AlertKind::GANK;
        case core::AlertKind::INVADE:
            return AlertKind::INVADE;
        case core::AlertKind::MISSING:
            return AlertKind::MISSING;
    }
    return AlertKind::UNKNOWN;
}

// An absent text means no side and yields nullopt. A text the core cannot read yields UNKNOWN, so
// callers can tell the two cases apart.
std::optional<MapSide> mapSideOf(const std::optional<std::string>& engineText) {
    if (!engineText) {
        return std::nullopt;
    }
    const std::optional<core::Side> side = core::sideFromName(*engineText);
    if (!side) {
        reportUnknown("lado", *engineText);
        return MapSide::UNKNOWN;
    }
    // Every recognised side other than BLUE becomes RED.
    return *side == core::Side::BLUE ? MapSide::BLUE : MapSide::RED;
}

// Gives an ordering for comparing levels: DANGER 2, WARNING 1, and both INFO and UNKNOWN 0. An
// unrecognised level therefore never outranks an informational one.
int alertRank(AlertLevel level) {
    switch (level) {
        case AlertLevel::DANGER:
            return 2;
        case AlertLevel::WARNING:
            return 1;
        case AlertLevel::INFO:
        case AlertLevel::UNKNOWN:
            break;
    }
    return 0;
}

}  // namespace tarvelin::pipeline
