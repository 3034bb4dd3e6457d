/*
 * Checks FrameThrottle, which passes one frame per 200 ms of media time, on sequences of
 * millisecond timestamps. Each time is asked first with isDue and then with admit, and both must
 * agree, so isDue must leave the state that admit updates untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tarvelin/pipeline/facade/FrameThrottle.h"

namespace tarvelin::pipeline {
namespace {

TEST(FrameThrottle, PassesOneFramePerIntervalOfMediaTime) {
    // MIN then MAX is a gap wider than int64 holds, yet the second frame must still pass, so
    // comparing times cannot overflow.
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* name;
        std::vector<std::int64_t> times;
        std::vector<bool> passes;
    } cases[] = {
        // Still images 0.2 s apart are all analysed: 0.2 * 3 = 0.6000000000000001 cannot drop one.
        {"stills", {0, 200, 400, 600, 800, 1000}, {true, true, true, true, true, true}},
        {"camera at 30 fps",
         {0, 33, 67, 100, 133, 167, 200, 233, 400},
         {true, false, false, false, false, false, true, false, true}},
        {"just under", {1000, 1199, 1200, 1399, 1400}, {true, false, true, false, true}},
        {"first frame at any time", {-5000, -4800}, {true, true}},
        // Measured from the last frame that passed, not from the last frame seen.
        {"no drift", {0, 150, 250, 410, 450}, {true, false, true, false, true}},
        {"clock going back", {1000, 500, 1100, 1200}, {true, false, false, true}},
        {"extreme times", {MIN, MAX, MAX}, {true, true, false}},
    };
    // For example, with the clock going back: 1000 passes, 500 and 1100 are both under 200 ms past
    // it and fail, and 1200 passes, so an earlier time neither passes nor moves the reference.
    for (const auto& c : cases) {
        // A fresh throttle per case, so each first frame passes whatever its time.
        FrameThrottle throttle;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            EXPECT_EQ(throttle.isDue(c.times[i]), c.passes[i]) << c.name << " #" << i;
            EXPECT_EQ(throttle.admit(c.times[i]), c.passes[i]) << c.name << " #" << i;
        }
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
