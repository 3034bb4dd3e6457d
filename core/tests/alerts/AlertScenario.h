#pragma once

// Timelines for the alert engine, written as tables: each row is a frame time, the jungler's position in that
// frame (or NONE) and what the player hears (or QUIET).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "veldrin/core/alerts/AlertEngine.h"
#include "veldrin/core/geometry/Point.h"

namespace veldrin::core {

// Failures print records in their text form rather than as bytes.
inline void PrintTo(const JunglerStatus& status, std::ostream* out) {
    *out << toString(status);
}
inline void PrintTo(const AlertSettings& settings, std::ostream* out) {
    *out << toString(settings);
}

}  // namespace veldrin::core

namespace veldrin::core::scenario {

// What one frame should say.
struct Heard {
    AlertKind kind;
    AlertLevel level;
    std::string text;
    std::optional<Zone> zone;
};

// A frame at time t. With `through`, the same frame repeats every `everyMs` of the scenario until that time
// (inclusive); only the first of them may say something, the repeats are expected to be quiet.
struct Step {
    std::int64_t t;
    std::optional<Point> at;
    std::optional<Heard> heard = std::nullopt;
    std::int64_t through = 0;
};

inline constexpr std::nullopt_t NONE = std::nullopt;   // no jungler found in this frame
inline constexpr std::nullopt_t QUIET = std::nullopt;  // nothing is said

inline std::optional<Point> at(double x, double y) {
    return Point{x, y};
}

inline Heard appeared(std::string text, Zone zone) {
    return {AlertKind::APPEARED, AlertLevel::WARNING, std::move(text), zone};
}
inline Heard zoneChange(std::string text, Zone zone) {
    return {AlertKind::ZONE_CHANGE, AlertLevel::INFO, std::move(text), zone};
}
inline Heard danger(std::string text, Zone zone) {
    return {AlertKind::DANGER, AlertLevel::DANGER, std::move(text), zone};
}
inline Heard gank(std::string text, Zone zone) {
    return {AlertKind::GANK, AlertLevel::DANGER, std::move(text), zone};
}
inline Heard invade(std::string text, Zone zone) {
    return {AlertKind::INVADE, AlertLevel::DANGER, std::move(text), zone};
}
inline Heard missing() {
    return {AlertKind::MISSING, AlertLevel::WARNING, "Jungla desaparecido", std::nullopt};
}

// Feeds the table to the engine and checks every frame's alerts (text form, so a failure reads as a
// sentence).
inline void play(AlertEngine& engine, const std::vector<Step>& steps,
                 std::optional<Side> detectedSide = std::nullopt, std::int64_t everyMs = 500) {
    for (const Step& step : steps) {
        for (std::int64_t t = step.t;; t += everyMs) {
            SCOPED_TRACE("frame at t=" + std::to_string(t));
            const std::optional<double> x = step.at ? std::optional<double>(step.at->x) : std::nullopt;
            const std::optional<double> y = step.at ? std::optional<double>(step.at->y) : std::nullopt;
            const std::vector<Alert> alerts = engine.update(t, x, y, detectedSide);
            const std::optional<Heard>& expected = t == step.t ? step.heard : std::nullopt;
            if (!expected.has_value()) {
                EXPECT_TRUE(alerts.empty()) << "unexpected " << toString(alerts.front());
            } else if (alerts.size() != 1) {
                ADD_FAILURE() << alerts.size() << " alerts, expected \"" << expected->text << "\"";
            } else {
                const Alert wanted{expected->kind, expected->level, expected->text, expected->zone, t};
                EXPECT_EQ(toString(alerts.front()), toString(wanted));
            }
            if (step.through <= step.t || t + everyMs > step.through) {
                break;
            }
        }
    }
}

inline AlertEngine engineFor(Role role) {
    AlertSettings settings;
    settings.role = role;
    return AlertEngine(settings, SpanishMessages::instance());
}

}  // namespace veldrin::core::scenario
