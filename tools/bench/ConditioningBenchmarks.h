#pragma once

#include "BenchFrames.h"

namespace tarvelin::bench {

// Registers the camera-image conditioning of the rectified square ("conditioning/<set>"): black level and
// unsharp mask of one SIZE×SIZE BGRA square per iteration, cycling through the set's minimaps, with one
// conditioner for the whole run as a frame worker keeps it. Reports median_ms (CPU time of one square) and
// allocs (heap allocations per square after the first): the conditioner keeps its buffer, so 0.
void registerConditioningBenchmarks(const FrameSet& set);

}  // namespace tarvelin::bench
