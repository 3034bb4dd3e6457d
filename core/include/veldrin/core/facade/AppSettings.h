#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "veldrin/core/alerts/Alert.h"
#include "veldrin/core/analysis/Sensitivity.h"
#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/map/MapEnums.h"

namespace veldrin::core {

// Everything the user chose. It crosses from the app to the core as one key/value map of texts: reading is
// lenient (a missing, blank or malformed value falls back to its default, nothing fails), writing is exact.
//
//   key                  written as                     read as
//   championId           the id; omitted when absent    the value unless blank (not trimmed)
//   championName         the name; omitted when absent  same rule
//   role                 TOP JUNGLE MID BOT SUPPORT     exact name, else MID
//   side                 BLUE RED, AUTO when absent     exact name, else absent (automatic)
//   sensitivity          LOW NORMAL HIGH                exact name, else NORMAL
//   voice sounds vibrate true / false                   exactly "true"/"false", else true
//   announceZoneChanges  true / false                   exactly "true"/"false", else true
//   announceMissing      true / false                   exactly "true"/"false", else false
//   quad                 the quad text; omitted absent  the quad text; any failure means absent
//   fps                  decimal integer                ASCII integer with optional sign, clamped 1..15, else
//   5
//
// Inside the core only role, side, sensitivity and the two announce switches drive behaviour.
struct AppSettings {
    std::optional<std::string> championId;
    std::optional<std::string> championName;
    Role role = Role::MID;
    std::optional<Side> side;
    Sensitivity sensitivity = Sensitivity::NORMAL;
    bool voice = true;
    bool sounds = true;
    bool vibrate = true;
    bool announceZoneChanges = true;
    bool announceMissing = false;
    std::optional<Quad> quad;
    std::int32_t fps = 5;

    // Reads the key/value form; never fails. A key present with an absent value counts as missing.
    static AppSettings fromMap(const std::map<std::string, std::optional<std::string>>& map);
    static AppSettings fromMap(const std::map<std::string, std::string>& map);

    // Writes the key/value form (fps is written as it is, without clamping).
    std::map<std::string, std::string> toMap() const;

    // The alert engine's settings: role, side and switches from here; the danger and approach radii are
    // fixed.
    AlertSettings alertSettings() const;

    // Minimap fractions within which the jungler counts as dangerous / approaching, whatever the settings.
    static constexpr double DANGER_RADIUS = 0.13;
    static constexpr double APPROACH_RADIUS = 0.3;

    static constexpr std::string_view RECORD_NAME = "AppSettings";
    static constexpr std::array<std::string_view, 12> FIELD_NAMES{
        "championId",          "championName",    "role", "side", "sensitivity", "voice", "sounds", "vibrate",
        "announceZoneChanges", "announceMissing", "quad", "fps"};
    auto fields() const {
        return std::tie(championId, championName, role, side, sensitivity, voice, sounds, vibrate,
                        announceZoneChanges, announceMissing, quad, fps);
    }
};

}  // namespace veldrin::core
