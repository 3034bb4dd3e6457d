#include "frames/FrameMailbox.h"

#include <utility>

namespace tarvelin::app {

bool FrameMailbox::put(const QVideoFrame& frame, std::int64_t mediaTimeMs) {
    // The old frame (if any) is released after the lock: dropping the last reference to a decoder buffer may
    // call back into the decoder, which must not happen while holding the lock.
    std::optional<Letter> old;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (slot_.has_value()) {
            ++replaced_;
        }
        old = std::exchange(slot_, Letter{frame, mediaTimeMs});
        wake = !std::exchange(wakeOutstanding_, true);
    }
    return wake;
}

std::optional<FrameMailbox::Letter> FrameMailbox::take() {
    std::lock_guard lock(mutex_);
    wakeOutstanding_ = false;
    return std::exchange(slot_, std::nullopt);
}

std::uint64_t FrameMailbox::replaced() const {
    std::lock_guard lock(mutex_);
    return replaced_;
}

}  // namespace tarvelin::app
