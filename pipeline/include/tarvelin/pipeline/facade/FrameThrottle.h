#pragma once

#include <cstdint>
#include <optional>

namespace tarvelin::pipeline {

// Lets at most one frame through per INTERVAL_MS of media time. Times are integer milliseconds so that a
// sequence of still images 0, 200, 400, … ms apart is never thinned by floating-point error. The first frame
// always passes; after that a frame passes when at least INTERVAL_MS have gone by since the last one that
// passed. A frame that passes consumes the interval even if it is dropped later (say its quad cannot be
// rectified), so the next try comes a full interval later. A time earlier than the last passed frame never
// passes, which keeps the engine's clock from going backwards.
class FrameThrottle {
public:
    // 0.2 s: five analyses per second however fast the source delivers.
    static constexpr std::int64_t INTERVAL_MS = 200;

    // Would a frame at this time pass? Changes nothing.
    bool isDue(std::int64_t nowMs) const;

    // Passes the frame and records its time when it is due.
    bool admit(std::int64_t nowMs);

    std::optional<std::int64_t> lastAdmittedMs() const { return lastMs_; }

private:
    std::optional<std::int64_t> lastMs_;
};

}  // namespace tarvelin::pipeline
