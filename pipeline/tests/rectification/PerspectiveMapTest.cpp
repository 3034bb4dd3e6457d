#include <gtest/gtest.h>

#include <cstdint>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "common/WideVectors.h"
#include "rectification/PerspectiveMap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>

namespace tarvelin::pipeline {
namespace {

cv::Mat noise(int rows, int cols, std::uint64_t seed) {
    cv::Mat m(rows, cols, CV_8UC4);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

cv::Mat openCvWarp(const cv::Mat& frame, const cv::Matx33d& transform, cv::Size size) {
    cv::Mat out;
    cv::warpPerspective(frame, out, transform, size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 255));
    return out;
}

// The number of output bytes that differ from OpenCV's own warp, and by how much at most.
struct Difference {
    int bytes;
    double largest;
};

Difference compare(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat d;
    cv::absdiff(a, b, d);
    double largest = 0.0;
    cv::minMaxLoc(d.reshape(1), nullptr, &largest);
    return {cv::countNonZero(d.reshape(1)), largest};
}

// Output pixel -> frame pixel: a tilted camera view of a minimap, one that reaches past the frame's left
// and top edges, and a plain enlargement.
const cv::Matx33d TRANSFORMS[] = {
    {0.9, 0.05, 600.0, -0.03, 0.85, 200.0, 2e-5, 1e-5, 1.0},
    {1.1, -0.2, -80.0, 0.15, 1.05, -60.0, -1e-4, 3e-5, 1.0},
    {0.25, 0.0, 810.0, 0.0, 0.25, 470.0, 0.0, 0.0, 1.0},
};

TEST(PerspectiveMap, GivesOpenCvsPerspectiveWarp) {
    const cv::Mat frame = noise(1080, 1920, 7);
    for (const cv::Matx33d& transform : TRANSFORMS) {
        SCOPED_TRACE(testing::Message() << cv::Mat(transform));
        PerspectiveMap map;
        cv::Mat out(640, 600, CV_8UC4);
        map.warp(frame, transform, out);
        const Difference d = compare(out, openCvWarp(frame, transform, out.size()));
        EXPECT_EQ(d.bytes, 0) << "largest difference " << d.largest;
    }
}

TEST(PerspectiveMap, FollowsEveryChangeOfTransformSizeOrFrame) {
    const cv::Mat first = noise(1080, 1920, 1);
    const cv::Mat second = noise(1080, 1920, 2);
    PerspectiveMap map;
    const struct {
        const cv::Mat* frame;
        const cv::Matx33d* transform;
        cv::Size size;
    } steps[] = {
        {&first, &TRANSFORMS[0], {640, 640}},
        {&second, &TRANSFORMS[0], {640, 640}},  // same tables, new pixels
        {&second, &TRANSFORMS[1], {640, 640}},  // new transform
        {&second, &TRANSFORMS[1], {400, 300}},  // new size
        {&first, &TRANSFORMS[0], {640, 640}},   // back again
    };
    for (const auto& step : steps) {
        cv::Mat out(step.size, CV_8UC4);
        map.warp(*step.frame, *step.transform, out);
        const Difference d = compare(out, openCvWarp(*step.frame, *step.transform, step.size));
        EXPECT_EQ(d.bytes, 0) << "largest difference " << d.largest;
    }
}

// Whether the wide (AVX2) paths may run, restored at the end of a scope.
class WidePaths {
public:
    explicit WidePaths(bool allowed) { allowWideVectors(allowed); }
    ~WidePaths() { allowWideVectors(true); }
};

TEST(PerspectiveMap, WarpsOneComponentAsTheWholeWarpWarpsItsChannel) {
    // Each channel of planes of one, two and four channels, read in place, against cv::remap's result for
    // that channel: the plain code and the wide one (where the processor has it) must both give its bytes,
    // at the frame's edges (border value) as inside.
    for (const int channels : {1, 2, 4}) {
        cv::Mat plane(540, 960, CV_8UC(channels));
        cv::RNG(channels).fill(plane, cv::RNG::UNIFORM, 0, 256);
        const cv::Matx33d transforms[] = {
            {0.45, 0.025, 300.0, -0.015, 0.425, 100.0, 2e-5, 1e-5, 1.0},  // TRANSFORMS at half resolution
            {0.55, -0.1, -40.0, 0.075, 0.525, -30.0, -1e-4, 3e-5, 1.0},   // past the left and top edges
            {1.6, 0.0, -40.0, 0.0, 0.9, -10.0, 0.0, 0.0, 1.0},            // past every edge
        };
        for (const cv::Matx33d& transform : transforms) {
            cv::Mat whole(300, 333, plane.type());
            PerspectiveMap map;
            map.warp(plane, transform, whole, cv::Scalar(16, 128, 77, 255));
            for (int c = 0; c < channels; ++c) {
                cv::Mat expected;
                cv::extractChannel(whole, expected, c);
                const std::uint8_t border = static_cast<std::uint8_t>(cv::Scalar(16, 128, 77, 255)[c]);
                for (const bool wide : {true, false}) {
                    const WidePaths paths(wide);
                    cv::Mat out(whole.size(), CV_8UC1);
                    map.warpComponent(plane, c, transform, out, border);
                    const Difference d = compare(out, expected);
                    EXPECT_EQ(d.bytes, 0)
                        << channels << " channels, channel " << c << (wide ? " wide" : " plain")
                        << ", largest difference " << d.largest << "\n"
                        << cv::Mat(transform);
                }
            }
        }
    }
}

TEST(PerspectiveMap, ComponentWarpReadsNothingPastThePlane) {
    // A plane whose last byte is the last of a readable page, the next page unreadable: warping samples at
    // the last rows and columns must stay inside (the wide path reads four bytes at a time).
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const int channels : {1, 2, 4}) {
        const int cols = 101;
        const int rows = 37;
        const std::size_t bytes = static_cast<std::size_t>(cols) * channels * rows;  // rows back to back
        const std::size_t mapped = (bytes + page - 1) / page * page;
        void* memory =
            ::mmap(nullptr, mapped + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        ASSERT_EQ(::mprotect(static_cast<std::uint8_t*>(memory) + mapped, page, PROT_NONE), 0);
        auto* data = static_cast<std::uint8_t*>(memory) + (mapped - bytes);
        cv::Mat plane(rows, cols, CV_8UC(channels), data);
        cv::RNG(5).fill(plane, cv::RNG::UNIFORM, 0, 256);
        // Output pixels spread over the whole plane and a little past it, and eight columns whose samples end
        // exactly at the last pair of columns, on every row: a block of samples that reads the last row's
        // last pixels in one go.
        const struct {
            cv::Matx33d transform;
            cv::Size size;
        } warps[] = {
            {{1.05, 0.0, -2.0, 0.0, 1.05, -2.0, 0.0, 0.0, 1.0}, {cols, rows}},
            {{1.0, 0.0, cols - 9 + 0.25, 0.0, 1.0, 0.25, 0.0, 0.0, 1.0}, {8, rows}},
        };
        for (const auto& w : warps) {
            PerspectiveMap map;
            cv::Mat whole(w.size, plane.type());
            map.warp(plane, w.transform, whole, cv::Scalar::all(9));
            for (int c = 0; c < channels; ++c) {
                cv::Mat out(w.size, CV_8UC1);
                map.warpComponent(plane, c, w.transform, out, 9);
                cv::Mat expected;
                cv::extractChannel(whole, expected, c);
                EXPECT_EQ(compare(out, expected).bytes, 0) << channels << " channels, channel " << c;
            }
        }
        ::munmap(memory, mapped + page);
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
