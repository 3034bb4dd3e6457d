#pragma once

#include "BenchFrames.h"

namespace tarvelin::bench {

// Registers the camera path for frames that arrive as YUV (as decoders and most cameras deliver them), both
// ways, on the same I420 frames and in the same run:
//   "yuvPath/<set>"            1080p I420 -> processPlanes (rectify from the planes, convert the 320² square)
//                              -> analyse
//   "yuvFullConversion/<set>"  1080p I420 -> whole frame to BGRA (cv::cvtColor, as toImage() would)
//                              -> processFrame -> analyse
// Each reports median_ms and icons like the other benchmarks, and:
//   allocs, bytes   heap allocations and bytes per frame in steady state (as the analysis benchmark)
//   large           allocations of a working buffer (LARGE_ALLOCATION bytes or more) over all steady
//                   frames: must be 0 for the planar path
void registerYuvBenchmarks(const FrameSet& set, const CameraFrames& camera);

// The smallest buffer the planar path keeps: one chroma square, (SIZE / 2)² bytes.
inline constexpr std::size_t LARGE_ALLOCATION = static_cast<std::size_t>(SIZE / 2) * (SIZE / 2);

}  // namespace tarvelin::bench
