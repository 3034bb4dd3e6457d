#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarvelin/pipeline/facade/FramePipeline.h"

namespace tarvelin::replay {

// A JSON string literal: quotes, backslashes and control characters escaped, other UTF-8 text as it is.
std::string jsonString(std::string_view text);

// A JSON number in the core's shortest round-trip form ("0.5", "1.0E-4"), so results compare bit for bit;
// null for NaN and infinities, which JSON cannot hold.
std::string jsonNumber(double value);

// One output line (without the newline) for the frame `frameIndex` at media time tMs. An analysed frame:
// {"frame":…,"t":…,"framing":…,"quad":…,"enemies":[{"x","y","radius","score","jungler"}…],
//  "junglerVisible":…,"zone":…,"lastSeenMs":…,"side":…,"bestScore":…,"elapsedMs":…,"radiusRange":[min,max],
//  "alerts":[{"level","kind","text"}…]}
// framing is the follower's state ("FOUND" with a fixed quad, "FOUND" or "FOLLOWING" while following) and
// quad the quad the frame was rectified with, FrameQuad::serialized() in normalised raw-frame coordinates;
// zone and side are null when absent; radiusRange is the ring radius range the analysis has learnt, in
// fractions of the minimap's side. A frame not analysed because the minimap is searched for or lost has no
// analysis to show: {"frame":…,"t":…,"framing":"SEARCHING"|"LOST","quad":null,"enemies":[],"alerts":[…]}.
// The alerts are those the pipeline handed on (the camera's, kind FRAMING, then the engine's).
std::string jsonLine(std::int64_t frameIndex, std::int64_t tMs, const pipeline::PipelineOutput& output);

}  // namespace tarvelin::replay
