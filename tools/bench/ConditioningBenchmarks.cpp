/*
 * Times ImageConditioner::conditionSquare on one SIZE×SIZE BGRA square per iteration, cycling
 * through the set's frames, and counts heap allocations around each call. The BGRA squares are
 * built once before timing. Each iteration copies the next one into a single reused Mat, so the
 * conditioner always starts from an unchanged picture.
 */
#include "ConditioningBenchmarks.h"

#include <algorithm>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "AllocationCounter.h"
#include "FrameTimes.h"
#include "tarvelin/pipeline/conditioning/ImageConditioner.h"

namespace tarvelin::bench {

namespace {

void conditioning(benchmark::State& state, const FrameSet* set) {
    std::vector<cv::Mat> squares;
    for (const cv::Mat& bgr : set->bgr) {
        cv::Mat bgra;
        cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
        squares.push_back(bgra);
    }
    tarvelin::pipeline::ImageConditioner conditioner;
    cv::Mat square(SIZE, SIZE, CV_8UC4);  // this frame's square, as the rectifier leaves it

    FrameTimes times;
    AllocationCount steady;
    int frame = 0;
    for (auto _ : state) {
        // Copying into a Mat of the same size and type reuses its buffer, and happens before the
        // clock and the allocation count start.
        squares[static_cast<std::size_t>(frame) % squares.size()].copyTo(square);
        const AllocationCount before = allocationsSoFar();
        const Clock::time_point start = Clock::now();
        conditioner.conditionSquare(square);
        const Clock::time_point end = Clock::now();
        // The first call is left out, since the conditioner may set up its buffer then; allocs
        // divides by frame−1, at least 1.
        if (frame > 0) {
            steady += allocationsSoFar() - before;
        }
        ++frame;
        times.add(end - start);
        benchmark::DoNotOptimize(square.data);
    }
    state.counters["median_ms"] = times.medianMs();
    state.counters["allocs"] = static_cast<double>(steady.allocations) / std::max(frame - 1, 1);
}

}  // namespace

void registerConditioningBenchmarks(const FrameSet& set) {
    benchmark::RegisterBenchmark(("conditioning/" + set.name).c_str(), conditioning, &set)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace tarvelin::bench
