/*
 * Registers three timed cases per frame set with Google Benchmark: the analyzer alone on decoded
 * minimaps, a reference pipeline on BGR mats, and the full frame pipeline on camera frames. Each
 * loop cycles through its frames modulo their count, times every call into FrameTimes and reports
 * the median and icons per frame; only the analyzer case also counts heap use. The sets are passed
 * by pointer, so they must outlive the benchmark run.
 */
#include "AnalysisBenchmarks.h"

#include <algorithm>
#include <span>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "FrameTimes.h"
#include "ReferencePipeline.h"
#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "veldrin/core/analysis/MinimapAnalyzer.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"

namespace tarvelin::bench {

namespace {

void analysis(benchmark::State& state, const FrameSet* set) {
    // One analyzer serves every iteration, so state it keeps, such as the radius range read at the
    // end, carries across frames.
    core::MinimapAnalyzer analyzer(SIZE, core::RingDetectorConfig{});
    analyzer.setChampionTemplate(set->championTemplate);
    // The watched size is one SIZE×SIZE image of 32-bit pixels; any allocation of exactly that
    // size shows in the images counter.
    watchAllocationSize(static_cast<std::size_t>(SIZE) * SIZE * sizeof(std::int32_t));

    FrameTimes times;
    AllocationCount steady;
    AllocationCount all;
    int steadyFrames = 0;
    int frame = 0;
    std::size_t icons = 0;
    for (auto _ : state) {
        const core::RgbImage& minimap = set->frames[static_cast<std::size_t>(frame) % set->frames.size()];
        ++frame;
        const AllocationCount before = allocationsSoFar();
        const Clock::time_point start = Clock::now();
        {
            core::Analysis a = analyzer.analyzeMinimap(minimap);
            benchmark::DoNotOptimize(a);
            icons += a.enemies.size();
        }
        const Clock::time_point end = Clock::now();
        const AllocationCount used = allocationsSoFar() - before;
        times.add(end - start);
        all += used;
        // Steady totals skip the warm-up frames and every calibration frame, so allocs and bytes
        // describe ordinary frames; all keeps every frame for the images count, which is a total,
        // not a per-frame figure.
        if (frame > CALIBRATION_WARMUP && !isCalibrationFrame(frame)) {
            steady += used;
            ++steadyFrames;
        }
    }
    // Guards the divisions when the benchmark runs no iterations.
    const double n = std::max(frame, 1);
    const double steadyN = std::max(steadyFrames, 1);
    state.counters["median_ms"] = times.medianMs();
    state.counters["icons"] = static_cast<double>(icons) / n;
    state.counters["allocs"] = static_cast<double>(steady.allocations) / steadyN;
    state.counters["bytes"] = static_cast<double>(steady.bytes) / steadyN;
    state.counters["images"] = static_cast<double>(all.watched);
    // Where calibration left the searched ring radii, px.
    const auto [low, high] = analyzer.radiusRange();
    // radiusRange is in units of SIZE; multiplying gives pixels.
    state.counters["r_min"] = low * SIZE;
    state.counters["r_max"] = high * SIZE;
}

void reference(benchmark::State& state, const FrameSet* set) {
    ReferencePipeline pipeline(set->portrait);
    FrameTimes times;
    std::size_t frame = 0;
    std::size_t icons = 0;
    for (auto _ : state) {
        const cv::Mat& minimap = set->bgr[frame % set->bgr.size()];
        ++frame;
        const Clock::time_point start = Clock::now();
        const std::vector<ReferenceIcon>& found = pipeline.analyze(minimap);
        benchmark::DoNotOptimize(found.data());
        times.add(Clock::now() - start);
        icons += found.size();
    }
    state.counters["median_ms"] = times.medianMs();
    state.counters["icons"] =
        static_cast<double>(icons) / static_cast<double>(std::max<std::size_t>(frame, 1));
}

// Media time between frames: exactly the throttle's interval, so every frame is analysed.
constexpr std::int64_t FRAME_INTERVAL_MS = 200;

void framePath(benchmark::State& state, const FrameSet* set, const CameraFrames* camera) {
    tarvelin::pipeline::FramePipeline pipeline;
    pipeline.configure({}, camera->quad, 0);
    const std::vector<std::uint8_t> portrait = toBgraBytes(set->portrait);
    pipeline.setChampion(set->champion, portrait, set->portrait.width(), set->portrait.height());

    FrameTimes times;
    std::size_t frame = 0;
    std::size_t icons = 0;
    std::int64_t mediaTimeMs = 0;
    for (auto _ : state) {
        const cv::Mat& f = camera->frames[frame % camera->frames.size()];
        ++frame;
        // Advancing media time by exactly the throttle interval keeps every call eligible, so a
        // missing result means the frame was not rectified or was throttled, and the run stops
        // with an error instead of timing a skipped frame.
        mediaTimeMs += FRAME_INTERVAL_MS;
        const std::span<const std::uint8_t> bytes(f.data, f.total() * f.elemSize());
        const Clock::time_point start = Clock::now();
        const auto out =
            pipeline.processFrame(bytes, f.cols, f.rows, static_cast<std::int32_t>(f.step[0]), mediaTimeMs);
        times.add(Clock::now() - start);
        if (!out) {
            state.SkipWithError("a frame was not analysed (throttled or not rectified)");
            break;
        }
        icons += out->engineFrame.enemies.size();
    }
    state.counters["median_ms"] = times.medianMs();
    state.counters["icons"] =
        static_cast<double>(icons) / static_cast<double>(std::max<std::size_t>(frame, 1));
}

}  // namespace

void registerAnalysisBenchmarks(const FrameSet& set) {
    benchmark::RegisterBenchmark(("analysis/" + set.name).c_str(), analysis, &set)
        ->Unit(benchmark::kMillisecond);
}

void registerReferenceBenchmarks(const FrameSet& set) {
    benchmark::RegisterBenchmark(("reference/" + set.name).c_str(), reference, &set)
        ->Unit(benchmark::kMillisecond);
}

void registerFramePathBenchmark(const FrameSet& set, const CameraFrames& camera) {
    benchmark::RegisterBenchmark(("framePath/" + set.name).c_str(), framePath, &set, &camera)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace tarvelin::bench
