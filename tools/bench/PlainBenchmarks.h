#pragma once

#include "BenchFrames.h"

namespace tarvelin::bench {

// Registers, for each frame set, the core's plain reference algorithm ("plain/<set>"): the ring detection and
// the face matching written step by step, the definition the analysis' fast path is tested against (the
// analysis gives the same icons and scores, bit for bit), searching the ring radii the analysis' calibration
// settles on for the set. Reports median_ms and icons like the analysis.
void registerPlainBenchmarks(const FrameSet& set);

}  // namespace tarvelin::bench
