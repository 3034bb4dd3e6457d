#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelin::pipeline {

// The engine's named values as the shell's own types. The engine reports them as texts (its facade is a
// boundary of plain numbers and texts); the shell reads each text once, here, and from then on compares
// types. A text the shell does not know becomes UNKNOWN — reported once on the error stream — so a newer
// engine can never crash the shell or put a raw code on screen.

// How urgent an alert is, in rising weight: UNKNOWN weighs as INFO.
enum class AlertLevel : std::uint8_t { UNKNOWN, INFO, WARNING, DANGER };

// What an alert is about: the engine's kinds, and FRAMING, the shell's own word about the camera (the
// minimap lost from view, or found again).
enum class AlertKind : std::uint8_t {
    UNKNOWN,
    APPEARED,
    ZONE_CHANGE,
    DANGER,
    GANK,
    INVADE,
    MISSING,
    FRAMING
};

// The player's side of the map as the engine fixed or estimated it.
enum class MapSide : std::uint8_t { UNKNOWN, BLUE, RED };

// The engine's name of a value ("DANGER", "ZONE_CHANGE", "BLUE"); "FRAMING" for FRAMING, "UNKNOWN" for
// UNKNOWN.
std::string_view name(AlertLevel level);
std::string_view name(AlertKind kind);
std::string_view name(MapSide side);

// The value an engine text names; UNKNOWN (and a report) for any other text.
AlertLevel alertLevelOf(std::string_view engineText);
AlertKind alertKindOf(std::string_view engineText);
// Absent stays absent: the engine has no side yet.
std::optional<MapSide> mapSideOf(const std::optional<std::string>& engineText);

// How much a level weighs when a frame brings several alerts: INFO 0, WARNING 1, DANGER 2, UNKNOWN 0.
int alertRank(AlertLevel level);

}  // namespace tarvelin::pipeline
