#include "tarvelin/pipeline/facade/FrameThrottle.h"

namespace tarvelin::pipeline {

bool FrameThrottle::isDue(std::int64_t nowMs) const {
    if (!lastMs_) {
        return true;
    }
    if (nowMs < *lastMs_) {
        return false;
    }
    // The difference of two int64 can overflow; as unsigned it is exact once nowMs >= last.
    const std::uint64_t gap = static_cast<std::uint64_t>(nowMs) - static_cast<std::uint64_t>(*lastMs_);
    return gap >= static_cast<std::uint64_t>(INTERVAL_MS);
}

bool FrameThrottle::admit(std::int64_t nowMs) {
    if (!isDue(nowMs)) {
        return false;
    }
    lastMs_ = nowMs;
    return true;
}

}  // namespace tarvelin::pipeline
