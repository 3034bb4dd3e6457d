#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include <QVideoFrame>

namespace tarvelin::app {

// The one-slot hand-over between the threads that deliver video frames and the frame worker. A source puts
// the newest frame in (O(1): the frame's shared handle is copied, no pixels); the worker takes it out. A
// frame put while another is still waiting replaces it, so a busy worker always continues with the newest
// frame and never more than one frame waits.
//
// Threads: put() from any thread, take() from the worker. The lock is the mailbox's own and guards a handle
// copy only.
class FrameMailbox {
public:
    struct Letter {
        QVideoFrame frame;
        std::int64_t mediaTimeMs = 0;  // arrival time on the processor's monotonic clock
    };

    // Stores the frame. Returns true when the worker has to be woken: the slot was empty and no wake-up is
    // outstanding. A replaced frame needs no wake-up of its own (one is already on its way).
    bool put(const QVideoFrame& frame, std::int64_t mediaTimeMs);

    // Empties the slot; absent when nothing waits. The next put() asks for a new wake-up.
    std::optional<Letter> take();

    // Frames replaced before the worker got to them (for diagnostics and tests).
    std::uint64_t replaced() const;

private:
    mutable std::mutex mutex_;
    std::optional<Letter> slot_;
    bool wakeOutstanding_ = false;
    std::uint64_t replaced_ = 0;
};

}  // namespace tarvelin::app
