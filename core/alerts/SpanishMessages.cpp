/*
 * Builds the Spanish texts the alert engine speaks, plus the labels for role and side, from one
 * static instance. Zone names depend on whether the player's side is known: with a side, bases and
 * jungle quarters are worded relative to the player, and without one they are worded by colour.
 * Each alert sentence joins a fixed prefix to a zone or lane word.
 */
#include <string>

#include "veldrin/core/alerts/Messages.h"

namespace veldrin::core {

namespace {

std::string join(std::string_view prefix, std::string_view argument) {
    std::string text;
    // Reserving the exact total lets the two appends allocate at most once.
    text.reserve(prefix.size() + argument.size());
    text += prefix;
    text += argument;
    return text;
}

// The owner of a base or jungle quarter, and the colour word used when the player's side is unknown.
std::string_view colourWord(Side owner) {
    // Any owner other than BLUE is worded as red.
    return owner == Side::BLUE ? "azul" : "roja";
}

// "base azul" / "tu base" / "base enemiga".
std::string baseText(Side owner, std::optional<Side> side) {
    // Example: BLUE_BASE with no side gives "base azul"; with side RED, the owner differs, giving
    // "base enemiga".
    if (!side.has_value()) {
        return join("base ", colourWord(owner));
    }
    return *side == owner ? "tu base" : "base enemiga";
}

// "jungla roja top" / "tu jungla top" / "jungla enemiga top"; part is "top" or "bot".
std::string jungleText(Side owner, std::string_view part, std::optional<Side> side) {
    if (!side.has_value()) {
        // Example: JUNGLE_RED_TOP with no side: "jungla " plus "roja" plus a space, then "top",
        // gives "jungla roja top".
        return join(join("jungla ", colourWord(owner)) + " ", part);
    }
    // Example: JUNGLE_BLUE_BOT with side BLUE gives "tu jungla bot".
    return join(*side == owner ? "tu jungla " : "jungla enemiga ", part);
}

}  // namespace

const SpanishMessages& SpanishMessages::instance() {
    // A function-local static is built once, with thread-safe initialisation, and lives until
    // exit, so the returned reference stays valid.
    static const SpanishMessages messages;
    return messages;
}

std::string SpanishMessages::zone(Zone zone, std::optional<Side> side) const {
    switch (zone) {
        case Zone::BLUE_BASE:
            return baseText(Side::BLUE, side);
        case Zone::RED_BASE:
            return baseText(Side::RED, side);
        case Zone::TOP_LANE:
            return "top";
        case Zone::MID_LANE:
            return "mid";
        case Zone::BOT_LANE:
            return "bot";
        case Zone::RIVER_TOP:
            return "río top";
        case Zone::RIVER_BOT:
            return "río bot";
        case Zone::JUNGLE_BLUE_TOP:
            return jungleText(Side::BLUE, "top", side);
        case Zone::JUNGLE_BLUE_BOT:
            return jungleText(Side::BLUE, "bot", side);
        case Zone::JUNGLE_RED_TOP:
            return jungleText(Side::RED, "top", side);
        case Zone::JUNGLE_RED_BOT:
            return jungleText(Side::RED, "bot", side);
    }
    // Reached only for a value outside the enumerators, giving an empty string.
    return {};
}

std::string SpanishMessages::lane(Role role) const {
    switch (role) {
        case Role::TOP:
            return "top";
        case Role::JUNGLE:
            // JUNGLE has no lane, so it gets a phrase that still reads inside the lane-based
            // sentences.
            return "tu jungla";
        case Role::MID:
            return "mid";
        case Role::BOT:
        // SUPPORT shares BOT's lane.
        case Role::SUPPORT:
            return "bot";
    }
    return {};
}

std::string SpanishMessages::appeared(std::string_view zone) const {
    return join("Jungla en ", zone);
}

std::string SpanishMessages::inLane(std::string_view lane) const {
    return join("¡Cuidado! Jungla en ", lane);
}

std::string SpanishMessages::nearLane(std::string_view lane) const {
    return join("¡Cuidado! Jungla cerca de ", lane);
}

std::string SpanishMessages::gank(std::string_view lane) const {
    return join("¡Gank! Jungla viene a ", lane);
}

std::string SpanishMessages::invade(std::string_view zone) const {
    return join("¡Invasión! Jungla enemigo en ", zone);
}

std::string SpanishMessages::missing() const {
    return "Jungla desaparecido";
}

std::string SpanishMessages::roleLabel(Role role) const {
    switch (role) {
        case Role::TOP:
            return "Top";
        case Role::JUNGLE:
            return "Jungla";
        case Role::MID:
            return "Mid";
        case Role::BOT:
            return "ADC (bot)";
        case Role::SUPPORT:
            return "Support (bot)";
    }
    return {};
}

std::string SpanishMessages::sideLabel(std::optional<Side> side) const {
    if (!side.has_value()) {
        return "Automático";
    }
    // Reached only with a side given; any side other than BLUE is labelled red.
    return *side == Side::BLUE ? "Azul (abajo-izquierda)" : "Rojo (arriba-derecha)";
}

}  // namespace veldrin::core
