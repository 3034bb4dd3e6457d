/*
 * Builds the replay's JSON lines by hand, with no whitespace. jsonString escapes text, jsonNumber
 * formats doubles through the core's formatter, and jsonLine joins one frame's PipelineOutput into
 * a single object. Optional fields become an unquoted null through the small helpers. Enemy
 * entries and the analysis fields are written only for an analysed frame; framing, quad and alerts
 * are written for every frame.
 */
#include "JsonLines.h"

#include <cmath>
#include <cstdio>

#include "tarvelin/pipeline/facade/EngineTypes.h"
#include "veldrin/core/common/NumberText.h"

namespace tarvelin::replay {

namespace {

std::string optionalString(const std::optional<std::string>& text) {
    return text ? jsonString(*text) : "null";
}

std::string sideString(std::optional<pipeline::MapSide> side) {
    return side ? jsonString(name(*side)) : "null";
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Casting to unsigned char keeps UTF-8 bytes of 0x80 and above from turning negative, so
        // they fall through unescaped instead of being taken for control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string jsonNumber(double value) {
    return std::isfinite(value) ? veldrin::core::formatDouble(value) : "null";
}

std::string jsonLine(std::int64_t frameIndex, std::int64_t tMs, const pipeline::PipelineOutput& output) {
    const veldrin::core::EngineFrame& frame = output.engineFrame;
    const pipeline::FramingStep& framing = output.framing;
    // The enemies array is opened here, so each branch below has to close it.
    std::string line = "{\"frame\":" + std::to_string(frameIndex) + ",\"t\":" + std::to_string(tMs) +
                       ",\"framing\":" + jsonString(name(framing.state)) +
                       ",\"quad\":" + (framing.quad ? jsonString(framing.quad->serialized()) : "null") +
                       ",\"enemies\":[";
    if (output.analysed) {
        for (std::size_t i = 0; i < frame.enemies.size(); ++i) {
            const veldrin::core::EngineEnemy& enemy = frame.enemies[i];
            // A comma goes before every element but the first, so the array never has a trailing
            // comma.
            line += i == 0 ? "{" : ",{";
            line += "\"x\":" + jsonNumber(enemy.x) + ",\"y\":" + jsonNumber(enemy.y) +
                    ",\"radius\":" + jsonNumber(enemy.radius) + ",\"score\":" + jsonNumber(enemy.score) +
                    ",\"jungler\":" + (enemy.isJungler ? "true" : "false") + "}";
        }
        line += "],\"junglerVisible\":";
        line += frame.junglerVisible ? "true" : "false";
        line += ",\"zone\":" + optionalString(frame.zoneText) +
                ",\"lastSeenMs\":" + std::to_string(frame.lastSeenMs) +
                ",\"side\":" + sideString(pipeline::mapSideOf(frame.side)) +
                ",\"bestScore\":" + jsonNumber(frame.bestScore) +
                ",\"elapsedMs\":" + std::to_string(frame.elapsedMs) + ",\"radiusRange\":[" +
                jsonNumber(frame.radiusRange.first) + "," + jsonNumber(frame.radiusRange.second) + "]";
    } else {
        line += "]";
    }
    line += ",\"alerts\":[";
    for (std::size_t i = 0; i < output.alerts.size(); ++i) {
        const pipeline::PipelineAlert& alert = output.alerts[i];
        line += i == 0 ? "{" : ",{";
        line += "\"level\":" + jsonString(name(alert.level)) +
                ",\"kind\":" + jsonString(name(alert.kind.value_or(pipeline::AlertKind::UNKNOWN))) +
                ",\"text\":" + jsonString(alert.text) + "}";
    }
    // Closes the alerts array and the object; the caller adds the newline.
    line += "]}";
    return line;
}

}  // namespace tarvelin::replay
