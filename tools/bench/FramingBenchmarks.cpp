/*
 * Times MinimapFinder on the filmed frames in two modes, with one finder for the whole run.
 * registerFramingBenchmarks converts each filmed frame to I420 once, runs a full search on it and
 * stores the quad it found, or none, next to it. framing then either searches each frame again or
 * refits from that stored quad. Both modes report the median time, the share of tried frames that
 * gave a result, and allocations per call after every frame was seen once.
 */
#include "FramingBenchmarks.h"

#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "AllocationCounter.h"
#include "BenchFrames.h"
#include "FrameTimes.h"
#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/realdata/FilmedSet.h"

namespace tarvelin::bench {

namespace {

struct FilmedFrames {
    std::vector<cv::Mat> i420;
    std::vector<std::optional<pipeline::FrameQuad>> found;  // the search's quad per frame, for the check
};

enum class Step { SEARCH, CHECK };

void framing(benchmark::State& state, const FilmedFrames* filmed, Step step) {
    pipeline::MinimapFinder finder;
    FrameTimes times;
    std::size_t frame = 0;
    std::size_t tried = 0;
    std::size_t found = 0;
    AllocationCount used;
    for (auto _ : state) {
        const std::size_t i = frame++ % filmed->i420.size();
        const pipeline::FramePlanes planes = i420Planes(filmed->i420[i]);
        // Frames without a stored quad are skipped before any counting or timing, but still
        // advance frame, so iterations can exceed tried.
        if (step == Step::CHECK && !filmed->found[i]) {
            continue;  // nothing to check: the search found no minimap here
        }
        ++tried;
        const AllocationCount before = allocationsSoFar();
        const Clock::time_point start = Clock::now();
        const std::optional<pipeline::FoundMinimap> result =
            step == Step::SEARCH ? finder.find(planes) : finder.refit(planes, *filmed->found[i]);
        times.add(Clock::now() - start);
        // The first pass over the frames is left out: with 75 frames, calls 76 onward are counted.
        if (tried > filmed->i420.size()) {  // steady state: every frame seen once
            used += allocationsSoFar() - before;
        }
        found += result ? 1 : 0;
        benchmark::DoNotOptimize(result);
    }
    state.counters["median_ms"] = times.medianMs();
    // The divisor is tried − size, but at least 1: with 75 frames and 200 calls it is 125; with 75
    // or fewer calls it is 1 and used is 0.
    const double steady =
        static_cast<double>(std::max<std::size_t>(tried, filmed->i420.size() + 1) - filmed->i420.size());
    state.counters["allocs"] = static_cast<double>(used.allocations) / steady;
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(std::max<std::size_t>(tried, 1));
}

}  // namespace

void registerFramingBenchmarks(const std::string& realdataDir) {
    if (realdata::FilmedSet::missing(realdataDir)) {
        return;
    }
    // Kept for the life of the run: the benchmarks read them.
    static FilmedFrames filmed;
    const realdata::FilmedSet set(realdataDir);
    pipeline::MinimapFinder finder;
    for (std::size_t i = 0; i < set.cases().size(); ++i) {
        cv::Mat i420;
        cv::cvtColor(set.frame(i), i420, cv::COLOR_BGRA2YUV_I420);
        const auto found = finder.find(i420Planes(i420));
        // Keeps an empty optional where the search failed, so found[i] stays aligned with i420[i].
        filmed.found.push_back(found ? std::optional(found->quad) : std::nullopt);
        filmed.i420.push_back(std::move(i420));
    }
    benchmark::RegisterBenchmark("framing/search", framing, &filmed, Step::SEARCH)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("framing/check", framing, &filmed, Step::CHECK)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace tarvelin::bench
