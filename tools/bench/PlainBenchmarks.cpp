/*
 * Times the core's reference ring detection and face scoring, one frame per iteration. Before
 * timing, calibratedConfig runs a separate MinimapAnalyzer over the set to learn the radius range
 * its calibration ends at. plain then passes that range to reference::detect, scores each detected
 * icon against the set's champion template and keeps the best score.
 */
#include "PlainBenchmarks.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameTimes.h"
#include "analysis/reference/FaceMatching.h"
#include "analysis/reference/RingDetection.h"
#include "veldrin/core/analysis/MinimapAnalyzer.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"

namespace tarvelin::bench {

namespace {

// The detector tuning the analysis ends up with on the set: the radius range its calibration settles on.
core::RingDetectorConfig calibratedConfig(const FrameSet& set) {
    core::MinimapAnalyzer analyzer(SIZE, core::RingDetectorConfig{});
    // At least four passes over the set and at least 60 frames: 75 real frames give 300 calls, 16
    // synthetic scenes give 64.
    for (std::size_t frame = 0; frame < 4 * set.frames.size() || frame < 60; ++frame) {
        benchmark::DoNotOptimize(analyzer.analyzeMinimap(set.frames[frame % set.frames.size()]));
    }
    core::RingDetectorConfig config;
    // Only the two radius fractions come from the analyzer; every other field keeps its default.
    std::tie(config.minRadiusFrac, config.maxRadiusFrac) = analyzer.radiusRange();
    return config;
}

void plain(benchmark::State& state, const FrameSet* set) {
    const core::RingDetectorConfig config = calibratedConfig(*set);
    FrameTimes times;
    std::size_t frame = 0;
    std::size_t icons = 0;
    for (auto _ : state) {
        const core::RgbImage& minimap = set->frames[frame % set->frames.size()];
        ++frame;
        const Clock::time_point start = Clock::now();
        const std::vector<core::EnemyIcon> found = core::reference::detect(config, minimap);
        // Stays −1 when nothing was detected; it only feeds DoNotOptimize, so the scoring is not
        // optimised away.
        double best = -1.0;
        for (const core::EnemyIcon& icon : found) {
            best = std::max(best, core::reference::iconScore(minimap, icon, *set->championTemplate));
        }
        benchmark::DoNotOptimize(best);
        times.add(Clock::now() - start);
        // Counted after the clock stops, so the tally is not in the time.
        icons += found.size();
    }
    state.counters["median_ms"] = times.medianMs();
    state.counters["icons"] =
        static_cast<double>(icons) / static_cast<double>(std::max<std::size_t>(frame, 1));
}

}  // namespace

void registerPlainBenchmarks(const FrameSet& set) {
    benchmark::RegisterBenchmark(("plain/" + set.name).c_str(), plain, &set)->Unit(benchmark::kMillisecond);
}

}  // namespace tarvelin::bench
