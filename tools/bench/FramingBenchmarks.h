#pragma once

#include <string>

namespace tarvelin::bench {

// Registers the minimap finder on the 75 filmed frames (1920×1080, as a phone films the monitor), each
// converted once to I420 as a decoder delivers it:
//   "framing/search"  a full search of one frame (the follower's search after a loss, "Encuadrar")
//   "framing/check"   the re-fit near the quad the search found (what the follower runs on every analysed
//                     frame)
// Each reports median_ms (the median frame), found (the share of the frames tried where it holds) and
// allocs (heap allocations per call once every frame was seen once: the check must make none).
void registerFramingBenchmarks(const std::string& realdataDir);

}  // namespace tarvelin::bench
