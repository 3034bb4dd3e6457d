/*
 * Turns a string-keyed settings map into AppSettings and back. Both fromMap overloads wrap their
 * map in a lookup function and hand it to read. read fills each field from its key and keeps a
 * default when the key is missing, blank or unreadable. toMap writes the fields under the same
 * keys, with flags as the exact words boolValue accepts. alertSettings passes the alert-related
 * fields on together with the fixed radii.
 */
#include "veldrin/core/facade/AppSettings.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <functional>

#include "common/Text.h"

namespace veldrin::core {
namespace {

using Lookup = std::function<std::optional<std::string_view>(std::string_view)>;

// A non-blank text value, kept exactly as written (blanks included).
std::optional<std::string> textValue(const Lookup& get, std::string_view key) {
    const auto value = get(key);
    if (!value || isBlank(*value)) {
        return std::nullopt;
    }
    return std::string(*value);
}

// Only the exact words "true" and "false" count; anything else keeps the default.
bool boolValue(const Lookup& get, std::string_view key, bool fallback) {
    const auto value = get(key);
    // value is an optional, and comparing it with a literal is false when it is empty, so a
    // missing key falls through to fallback. The match is case-sensitive: "True" keeps the
    // default.
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    return fallback;
}

// An optional sign and ASCII digits within the 32-bit range, clamped to 1..15; otherwise 5.
std::int32_t fpsValue(const Lookup& get) {
    constexpr std::int32_t fallback = 5;
    const auto value = get("fps");
    if (!value || value->empty()) {
        return fallback;
    }
    std::string_view digits = *value;
    // from_chars accepts no leading '+', so the sign is stripped here. A following '-' is refused,
    // so "+-3" falls back to 5 instead of parsing as -3.
    const bool explicitPlus = digits.front() == '+';
    if (explicitPlus) {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') {
            return fallback;
        }
    }
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // A value outside the 32-bit range gives result_out_of_range, and trailing text such as
    // "12fps" leaves end short of the end; both fall back to 5. A parsed "-7" clamps to 1, and
    // "40" clamps to 15.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return fallback;
    }
    return std::clamp(parsed, 1, 15);
}

AppSettings read(const Lookup& get) {
    AppSettings s;
    s.championId = textValue(get, "championId");
    s.championName = textValue(get, "championName");
    // A role that is present but unknown becomes MID. A missing key keeps the value AppSettings{}
    // starts with.
    if (const auto role = get("role")) {
        s.role = roleFromName(*role).value_or(Role::MID);
    }
    if (const auto side = get("side")) {
        // Unlike role and sensitivity, no fallback value is applied here; sideFromName's result is
        // stored as it is.
        s.side = sideFromName(*side);
    }
    if (const auto sensitivity = get("sensitivity")) {
        s.sensitivity = sensitivityFromName(*sensitivity).value_or(Sensitivity::NORMAL);
    }
    s.voice = boolValue(get, "voice", true);
    s.sounds = boolValue(get, "sounds", true);
    s.vibrate = boolValue(get, "vibrate", true);
    s.announceZoneChanges = boolValue(get, "announceZoneChanges", true);
    s.announceMissing = boolValue(get, "announceMissing", false);
    // Quad::parse gives nullopt for blank text or a wrong corner count, and it throws on a bad
    // number. Both cases end with no quad.
    if (const auto quad = get("quad")) {
        try {
            s.quad = Quad::parse(*quad);
        } catch (const std::exception&) {
            s.quad = std::nullopt;  // malformed quad text simply means that no quad is set
        }
    }
    s.fps = fpsValue(get);
    return s;
}

}  // namespace

AppSettings AppSettings::fromMap(const std::map<std::string, std::optional<std::string>>& map) {
    // The returned view points into the map's own string, which outlives the whole read call.
    return read([&map](std::string_view key) -> std::optional<std::string_view> {
        const auto it = map.find(std::string(key));
        if (it == map.end() || !it->second) {
            return std::nullopt;
        }
        return std::string_view(*it->second);
    });
}

// This lookup serves maps whose values cannot be absent, so only a missing key gives nullopt.
AppSettings AppSettings::fromMap(const std::map<std::string, std::string>& map) {
    return read([&map](std::string_view key) -> std::optional<std::string_view> {
        const auto it = map.find(std::string(key));
        if (it == map.end()) {
            return std::nullopt;
        }
        return std::string_view(it->second);
    });
}

std::map<std::string, std::string> AppSettings::toMap() const {
    std::map<std::string, std::string> map;
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    if (championId) {
        map["championId"] = *championId;
    }
    if (championName) {
        map["championName"] = *championName;
    }
    map["role"] = std::string(name(role));
    // When no side is fixed, the side is written as "AUTO".
    map["side"] = side ? std::string(name(*side)) : std::string("AUTO");
    map["sensitivity"] = std::string(name(sensitivity));
    map["voice"] = flag(voice);
    map["sounds"] = flag(sounds);
    map["vibrate"] = flag(vibrate);
    map["announceZoneChanges"] = flag(announceZoneChanges);
    map["announceMissing"] = flag(announceMissing);
    if (quad) {
        map["quad"] = quad->serialize();
    }
    map["fps"] = std::to_string(fps);
    return map;
}

AlertSettings AppSettings::alertSettings() const {
    return AlertSettings{role, side, announceZoneChanges, announceMissing, DANGER_RADIUS, APPROACH_RADIUS};
}

}  // namespace veldrin::core
