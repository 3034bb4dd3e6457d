#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "veldrin/core/common/EnumNames.h"
#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/map/MapEnums.h"

namespace veldrin::core {

// How urgent an alert is; the host picks tone, haptic and banner colour by the level's name.
enum class AlertLevel { INFO, WARNING, DANGER };

// What an alert is about.
enum class AlertKind { APPEARED, ZONE_CHANGE, DANGER, GANK, INVADE, MISSING };

inline constexpr std::array<std::string_view, 3> ALERT_LEVEL_NAMES{"INFO", "WARNING", "DANGER"};
inline constexpr std::array<std::string_view, 6> ALERT_KIND_NAMES{"APPEARED", "ZONE_CHANGE", "DANGER",
                                                                  "GANK",     "INVADE",      "MISSING"};

inline constexpr std::array<AlertLevel, 3> ALL_ALERT_LEVELS{AlertLevel::INFO, AlertLevel::WARNING,
                                                            AlertLevel::DANGER};
inline constexpr std::array<AlertKind, 6> ALL_ALERT_KINDS{AlertKind::APPEARED, AlertKind::ZONE_CHANGE,
                                                          AlertKind::DANGER,   AlertKind::GANK,
                                                          AlertKind::INVADE,   AlertKind::MISSING};

inline std::string_view name(AlertLevel v) {
    return ALERT_LEVEL_NAMES[static_cast<std::size_t>(v)];
}
inline std::string_view name(AlertKind v) {
    return ALERT_KIND_NAMES[static_cast<std::size_t>(v)];
}

inline std::optional<AlertLevel> alertLevelFromName(std::string_view text) {
    return enumFromName<AlertLevel>(ALERT_LEVEL_NAMES, text);
}
inline std::optional<AlertKind> alertKindFromName(std::string_view text) {
    return enumFromName<AlertKind>(ALERT_KIND_NAMES, text);
}

// One announcement about the enemy jungler.
struct Alert {
    AlertKind kind = AlertKind::APPEARED;
    AlertLevel level = AlertLevel::INFO;
    std::string text;          // the sentence to speak
    std::optional<Zone> zone;  // the zone the alert is about; absent for MISSING
    std::int64_t timeMs = 0;   // the update time (caller's clock, ms) that produced it

    static constexpr std::string_view RECORD_NAME = "Alert";
    static constexpr std::array<std::string_view, 5> FIELD_NAMES{"kind", "level", "text", "zone", "timeMs"};
    auto fields() const { return std::tie(kind, level, text, zone, timeMs); }
};

// What the player wants to hear about. Taken as given: radii are not range-checked, and a negative or NaN
// radius simply never matches.
struct AlertSettings {
    // Who the player is.
    Role role = Role::MID;     // the player's own role; selects the lane to guard
    std::optional<Side> side;  // the side the user fixed; absent = automatic (use the detected side)

    // What to announce.
    bool announceZoneChanges = true;  // speak when the jungler settles in a new zone
    bool announceMissing = false;     // speak once when the jungler has not been seen for a while

    // Distances, in fractions of the minimap side.
    double dangerRadius = 0.13;   // this close to the player's lane is dangerous
    double approachRadius = 0.3;  // a jungler closing in must end up this close for a gank alert

    static constexpr std::string_view RECORD_NAME = "AlertSettings";
    static constexpr std::array<std::string_view, 6> FIELD_NAMES{
        "role", "side", "announceZoneChanges", "announceMissing", "dangerRadius", "approachRadius"};
    auto fields() const {
        return std::tie(role, side, announceZoneChanges, announceMissing, dangerRadius, approachRadius);
    }
};

// The jungler as the alert engine currently sees it.
struct JunglerStatus {
    bool visible = false;     // currently considered on the map
    std::optional<double> x;  // last accepted position (also once hidden), minimap fractions
    std::optional<double> y;
    std::optional<Zone> zone;                // zone of that position
    std::optional<std::int64_t> lastSeenMs;  // time of the last accepted sighting; absent if never confirmed

    static constexpr std::string_view RECORD_NAME = "JunglerStatus";
    static constexpr std::array<std::string_view, 5> FIELD_NAMES{"visible", "x", "y", "zone", "lastSeenMs"};
    auto fields() const { return std::tie(visible, x, y, zone, lastSeenMs); }
};

}  // namespace veldrin::core
