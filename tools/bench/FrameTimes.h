#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <time.h>

namespace tarvelin::bench {

// Per-frame times are the thread's CPU time: on a shared machine wall time also counts whoever else ran on
// the core meanwhile, CPU time only this frame's work (one thread, nothing waited for).
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec));
    }
};

// Frames after which the analyzer calibrates only every 15th frame.
inline constexpr int CALIBRATION_WARMUP = 30;

inline bool isCalibrationFrame(int frame) {
    return (frame <= CALIBRATION_WARMUP && frame % 3 == 0) || frame % 15 == 0;
}

// Per-frame durations of one run, kept outside the timed calls.
class FrameTimes {
public:
    FrameTimes() { seconds_.reserve(1 << 16); }
    void add(Clock::duration d) { seconds_.push_back(std::chrono::duration<double>(d).count()); }
    double medianMs() {
        if (seconds_.empty())
            return 0.0;
        const auto mid = seconds_.begin() + static_cast<std::ptrdiff_t>(seconds_.size() / 2);
        std::nth_element(seconds_.begin(), mid, seconds_.end());
        return *mid * 1e3;
    }

private:
    std::vector<double> seconds_;
};

}  // namespace tarvelin::bench
