#pragma once

#include "BenchFrames.h"

namespace tarvelin::bench {

// Registers, for each frame set, the core's analysis ("analysis/<set>") and the OpenCV reference
// ("reference/<set>") on the same frames, and the whole camera-frame path ("framePath/<set>") on camera
// frames. The sets must outlive the benchmark run.
//
// Every benchmark times one frame per iteration, cycling through its frames, and reports besides Google
// Benchmark's mean (CPU time of the thread):
//   median_ms     median CPU time of one frame
//   icons         detections per frame
// and the analysis also:
//   allocs, bytes heap allocations and bytes per frame in steady state (after frame 30, calibration frames
//                 left out)
//   images        allocations of a whole image's pixel array (SIZE·SIZE·4 bytes) over all frames: must be 0
//   r_min, r_max  the ring radii (px) the detector searches at the end of the run, after calibration
// One analyzer (or pipeline) lives for the whole run with the jungler's template set, so its calibration
// schedule (frames 3, 6, … 30, then every 15th) runs as in a match and is included in the mean.
void registerAnalysisBenchmarks(const FrameSet& set);
void registerReferenceBenchmarks(const FrameSet& set);
void registerFramePathBenchmark(const FrameSet& set, const CameraFrames& camera);

}  // namespace tarvelin::bench
