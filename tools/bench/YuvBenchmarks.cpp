/*
 * Times FramePipeline on the I420 camera frames, once reading the planes directly and once
 * converting the whole frame to BGRA first. Each run configures one pipeline with the camera quad
 * and the set's champion. It then feeds the frames with media time advancing by the throttle
 * interval, measuring time and allocations per frame. Allocations of at least LARGE_ALLOCATION
 * bytes are tallied separately for the run.
 */
#include "YuvBenchmarks.h"

#include <algorithm>
#include <span>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "AllocationCounter.h"
#include "FrameTimes.h"
#include "tarvelin/pipeline/facade/FramePipeline.h"

namespace tarvelin::bench {

namespace {

// Media time between frames: exactly the throttle's interval, so every frame is analysed.
constexpr std::int64_t FRAME_INTERVAL_MS = 200;

enum class Path { PLANES, FULL_CONVERSION };

void yuvFrames(benchmark::State& state, const FrameSet* set, const CameraFrames* camera, Path path) {
    tarvelin::pipeline::FramePipeline pipeline;
    // The quad is the one cameraFrames warped the minimaps into, so rectification finds each
    // minimap where it was drawn.
    pipeline.configure({}, camera->quad, 0);
    const std::vector<std::uint8_t> portrait = toBgraBytes(set->portrait);
    pipeline.setChampion(set->champion, portrait, set->portrait.width(), set->portrait.height());
    // The large-allocation threshold is set only for this run and reset to 0 at its end.
    watchAllocationsFrom(LARGE_ALLOCATION);
    cv::Mat bgra;  // the whole frame converted, reused as an app would reuse its image

    FrameTimes times;
    AllocationCount steady;
    int steadyFrames = 0;
    int frame = 0;
    std::size_t icons = 0;
    std::int64_t mediaTimeMs = 0;
    for (auto _ : state) {
        const cv::Mat& i420 = camera->i420[static_cast<std::size_t>(frame) % camera->i420.size()];
        const tarvelin::pipeline::FramePlanes planes = i420Planes(i420);
        ++frame;
        // The first frame comes at 200 ms and each later one 200 ms after it, so the throttle
        // should analyse every frame.
        mediaTimeMs += FRAME_INTERVAL_MS;
        const AllocationCount before = allocationsSoFar();
        const Clock::time_point start = Clock::now();
        std::optional<tarvelin::pipeline::PipelineOutput> out;
        if (path == Path::PLANES) {
            out = pipeline.processPlanes(planes, mediaTimeMs);
        } else {
            // In this path the whole-frame conversion is inside the timing and the allocation
            // count; bgra keeps its buffer after the first frame.
            cv::cvtColor(i420, bgra, cv::COLOR_YUV2BGRA_I420);
            // The byte size is total·elemSize, and the row stride comes from step[0].
            out = pipeline.processFrame({bgra.data, bgra.total() * bgra.elemSize()}, bgra.cols, bgra.rows,
                                        static_cast<std::int32_t>(bgra.step[0]), mediaTimeMs);
        }
        const Clock::time_point end = Clock::now();
        const AllocationCount used = allocationsSoFar() - before;
        times.add(end - start);
        // A missing output ends the run with an error, and the counters cover only the frames
        // before it.
        if (!out) {
            state.SkipWithError("a frame was not analysed (throttled or not rectified)");
            break;
        }
        icons += out->engineFrame.enemies.size();
        // Frame is already 1-based here: steady state leaves out frames 1 to 30 and every 15th
        // frame after them (45, 60, …).
        if (frame > CALIBRATION_WARMUP && !isCalibrationFrame(frame)) {
            steady += used;
            ++steadyFrames;
        }
    }
    // At least 1, so a run with no steady frame divides by 1, not 0.
    const double steadyN = std::max(steadyFrames, 1);
    state.counters["median_ms"] = times.medianMs();
    state.counters["icons"] = static_cast<double>(icons) / std::max(frame, 1);
    state.counters["allocs"] = static_cast<double>(steady.allocations) / steadyN;
    state.counters["bytes"] = static_cast<double>(steady.bytes) / steadyN;
    state.counters["large"] = static_cast<double>(steady.large);
    watchAllocationsFrom(0);
}

}  // namespace

void registerYuvBenchmarks(const FrameSet& set, const CameraFrames& camera) {
    benchmark::RegisterBenchmark(("yuvPath/" + set.name).c_str(), yuvFrames, &set, &camera, Path::PLANES)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("yuvFullConversion/" + set.name).c_str(), yuvFrames, &set, &camera,
                                 Path::FULL_CONVERSION)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace tarvelin::bench
