#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "veldrin/core/facade/EngineFrame.h"

namespace tarvelin::replay {

// A JSON string literal: quotes, backslashes and control characters escaped, other UTF-8 text as it is.
std::string jsonString(std::string_view text);

// A JSON number in the core's shortest round-trip form ("0.5", "1.0E-4"), so results compare bit for bit;
// null for NaN and infinities, which JSON cannot hold.
std::string jsonNumber(double value);

// One output line (without the newline) for the analysed frame `frameIndex` at media time tMs:
// {"frame":…,"t":…,"enemies":[{"x","y","radius","score","jungler"}…],"junglerVisible":…,"zone":…,
//  "lastSeenMs":…,"side":…,"bestScore":…,"elapsedMs":…,"radiusRange":[min,max],
//  "alerts":[{"level","kind","text"}…]}
// zone and side are null when absent; radiusRange is the ring radius range the analysis has learnt, in
// fractions of the minimap's side. The alerts are the engine's when reported is true, none otherwise.
std::string jsonLine(std::int64_t frameIndex, std::int64_t tMs, const veldrin::core::EngineFrame& frame,
                     bool reported);

}  // namespace tarvelin::replay
