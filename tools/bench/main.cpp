// tarvelin-bench: the per-frame cost of the minimap analysis, next to a plain OpenCV tracker on the same
// frames, and of the whole camera-frame path (BGRA frames, and YUV frames from their planes next to a
// whole-frame conversion). Run it on one core, e.g.
//   taskset -c 1 build/bin/tarvelin-bench --benchmark_repetitions=5
// Google Benchmark's own flags apply (--benchmark_filter, --benchmark_format, ...). After the usual table it
// prints the median per frame of each benchmark (the median over repetitions when there are several), the
// reference/ours ratio per frame set, and the steady-state allocation check; it exits with 1 when a frame in
// steady state allocated an image or the planar YUV path allocated a working buffer.
#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "AnalysisBenchmarks.h"
#include "BenchFrames.h"
#include "ConditioningBenchmarks.h"
#include "FramingBenchmarks.h"
#include "PlainBenchmarks.h"
#include "YuvBenchmarks.h"

namespace tarvelin::bench {
namespace {

// Synthetic scenes in the cycle, and camera frames for the frame path (8 MB each).
constexpr std::uint32_t SYNTHETIC_SCENES = 16;
constexpr std::size_t CAMERA_FRAMES = 8;
// The frame path's goals on this machine, ms: BGRA frames, and YUV frames taken from their planes.
constexpr double FRAME_PATH_GOAL_MS = 3.0;
constexpr double YUV_PATH_GOAL_MS = 1.5;
// The camera-image conditioning of one rectified square, ms.
constexpr double CONDITIONING_GOAL_MS = 0.3;

// The console table, plus the per-frame medians and counters kept for the summary: the median aggregate
// over repetitions when there is one, otherwise the single run.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Figures {
        double medianMs = 0.0;
        double images = 0.0;
        double allocs = 0.0;
        double bytes = 0.0;
        double large = 0.0;
        bool fromAggregate = false;
    };

    // Colours only on a terminal, so a saved report stays plain text.
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            Figures& f = figures_[run.run_name.function_name];
            if (!aggregate && f.fromAggregate)
                continue;
            f.medianMs = counter(run, "median_ms");
            f.images = std::max(f.images, counter(run, "images"));
            f.allocs = counter(run, "allocs");
            f.bytes = counter(run, "bytes");
            f.large = std::max(f.large, counter(run, "large"));
            f.fromAggregate = aggregate;
        }
    }

    const std::map<std::string, Figures>& figures() const { return figures_; }

private:
    static double counter(const Run& run, const char* name) {
        const auto it = run.counters.find(name);
        return it == run.counters.end() ? 0.0 : it->second.value;
    }

    std::map<std::string, Figures> figures_;
};

int summarise(const SummaryReporter& reporter) {
    const auto& figures = reporter.figures();
    int status = 0;
    std::printf("\nMedian per frame (ms):\n");
    for (const char* set : {"real", "synthetic"}) {
        const auto ours = figures.find(std::string("analysis/") + set);
        const auto ref = figures.find(std::string("reference/") + set);
        if (ours == figures.end())
            continue;
        std::printf("  %-10s analysis %.4f", set, ours->second.medianMs);
        if (ref != figures.end() && ours->second.medianMs > 0.0) {
            std::printf("   reference %.4f   reference/ours %.2f", ref->second.medianMs,
                        ref->second.medianMs / ours->second.medianMs);
        }
        const auto plain = figures.find(std::string("plain/") + set);
        if (plain != figures.end() && ours->second.medianMs > 0.0) {
            std::printf("   plain %.4f   plain/ours %.1f", plain->second.medianMs,
                        plain->second.medianMs / ours->second.medianMs);
        }
        std::printf(
            "\n             steady state: %.1f allocations, %.0f bytes per frame; image allocations: %.0f\n",
            ours->second.allocs, ours->second.bytes, ours->second.images);
        if (ours->second.images > 0.0) {
            std::printf("             FAIL: the analysis allocated a %dx%d image\n", SIZE, SIZE);
            status = 1;
        }
    }
    for (const auto& [name, f] : figures) {
        if (name.rfind("framePath/", 0) == 0) {
            std::printf("  %s: 1920x1080 BGRA -> rectify -> analyse %.4f (goal <= %.1f)\n", name.c_str(),
                        f.medianMs, FRAME_PATH_GOAL_MS);
        }
    }
    const auto conditioning = figures.find("conditioning/real");
    if (conditioning != figures.end()) {
        std::printf(
            "  conditioning/real: black level + unsharp mask of the %dx%d square %.4f (goal <= %.1f), "
            "%.1f allocations per square\n",
            SIZE, SIZE, conditioning->second.medianMs, CONDITIONING_GOAL_MS, conditioning->second.allocs);
    }
    const auto planar = figures.find("yuvPath/real");
    const auto full = figures.find("yuvFullConversion/real");
    if (planar != figures.end()) {
        std::printf(
            "  yuvPath/real: 1920x1080 I420 -> rectify from the planes -> analyse %.4f (goal <= %.1f)\n",
            planar->second.medianMs, YUV_PATH_GOAL_MS);
        if (full != figures.end() && planar->second.medianMs > 0.0) {
            std::printf(
                "  yuvFullConversion/real: whole frame to BGRA -> rectify -> analyse %.4f   "
                "full/planar %.2f\n",
                full->second.medianMs, full->second.medianMs / planar->second.medianMs);
        }
        std::printf(
            "             steady state: %.1f allocations, %.0f bytes per frame; working-buffer "
            "allocations (>= %zu bytes): %.0f\n",
            planar->second.allocs, planar->second.bytes, LARGE_ALLOCATION, planar->second.large);
        if (planar->second.large > 0.0) {
            std::printf("             FAIL: the planar path allocated a working buffer in steady state\n");
            status = 1;
        }
    }
    return status;
}

}  // namespace
}  // namespace tarvelin::bench

int main(int argc, char** argv) {
    using namespace tarvelin::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // One core: OpenCV's own worker threads would make the reference look faster than one core allows.
    cv::setNumThreads(1);

    const FrameSet real = realFrames(TARVELIN_REALDATA_DIR);
    const FrameSet synthetic = syntheticFrames(SYNTHETIC_SCENES);
    const CameraFrames camera = cameraFrames(real, CAMERA_FRAMES);
    std::printf("real minimaps: %zu, jungler portrait %s; synthetic scenes: %zu\n", real.frames.size(),
                real.champion.c_str(), synthetic.frames.size());

    for (const FrameSet* set : {&real, &synthetic}) {
        registerAnalysisBenchmarks(*set);
        registerReferenceBenchmarks(*set);
        registerPlainBenchmarks(*set);
    }
    registerFramePathBenchmark(real, camera);
    registerConditioningBenchmarks(real);
    registerYuvBenchmarks(real, camera);
    registerFramingBenchmarks(TARVELIN_REALDATA_DIR);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return summarise(reporter);
}
