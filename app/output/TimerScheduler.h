#pragma once

#include "output/Scheduler.h"

namespace tarvelin::app {

// Delayed calls on single-shot precise QTimers (a coarse timer may fire up to 5 % early) of the calling
// thread.
class TimerScheduler final : public Scheduler {
public:
    std::unique_ptr<DelayedCall> makeCall(std::function<void()> action) override;
};

}  // namespace tarvelin::app
