#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "veldrin/core/common/EnumNames.h"

namespace veldrin::core {

// The map's enumerations. Declaration order is part of the contract (ordinals select texts, and the lists of
// all values follow it); each value is written as text by its exact upper-case name.

// The two teams: BLUE owns the bottom-left half of the minimap, RED the top-right half. An absent side
// (std::optional<Side>) means that no side has been chosen or estimated yet.
enum class Side { BLUE, RED };

// The player's own role.
enum class Role { TOP, JUNGLE, MID, BOT, SUPPORT };

// The eleven regions of the minimap.
enum class Zone {
    BLUE_BASE,
    RED_BASE,
    TOP_LANE,
    MID_LANE,
    BOT_LANE,
    RIVER_TOP,
    RIVER_BOT,
    JUNGLE_BLUE_TOP,
    JUNGLE_BLUE_BOT,
    JUNGLE_RED_TOP,
    JUNGLE_RED_BOT,
};

inline constexpr std::array<std::string_view, 2> SIDE_NAMES{"BLUE", "RED"};
inline constexpr std::array<std::string_view, 5> ROLE_NAMES{"TOP", "JUNGLE", "MID", "BOT", "SUPPORT"};
inline constexpr std::array<std::string_view, 11> ZONE_NAMES{
    "BLUE_BASE", "RED_BASE",        "TOP_LANE",        "MID_LANE",       "BOT_LANE",      "RIVER_TOP",
    "RIVER_BOT", "JUNGLE_BLUE_TOP", "JUNGLE_BLUE_BOT", "JUNGLE_RED_TOP", "JUNGLE_RED_BOT"};

inline constexpr std::array<Side, 2> ALL_SIDES{Side::BLUE, Side::RED};
inline constexpr std::array<Role, 5> ALL_ROLES{Role::TOP, Role::JUNGLE, Role::MID, Role::BOT, Role::SUPPORT};
inline constexpr std::array<Zone, 11> ALL_ZONES{
    Zone::BLUE_BASE,       Zone::RED_BASE,       Zone::TOP_LANE,      Zone::MID_LANE,
    Zone::BOT_LANE,        Zone::RIVER_TOP,      Zone::RIVER_BOT,     Zone::JUNGLE_BLUE_TOP,
    Zone::JUNGLE_BLUE_BOT, Zone::JUNGLE_RED_TOP, Zone::JUNGLE_RED_BOT};

inline std::string_view name(Side v) {
    return SIDE_NAMES[static_cast<std::size_t>(v)];
}
inline std::string_view name(Role v) {
    return ROLE_NAMES[static_cast<std::size_t>(v)];
}
inline std::string_view name(Zone v) {
    return ZONE_NAMES[static_cast<std::size_t>(v)];
}

inline std::optional<Side> sideFromName(std::string_view text) {
    return enumFromName<Side>(SIDE_NAMES, text);
}
inline std::optional<Role> roleFromName(std::string_view text) {
    return enumFromName<Role>(ROLE_NAMES, text);
}
inline std::optional<Zone> zoneFromName(std::string_view text) {
    return enumFromName<Zone>(ZONE_NAMES, text);
}

}  // namespace veldrin::core
