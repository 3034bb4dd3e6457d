#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tarvelin::app {

// A delayed action on the GUI thread that can be cancelled and started again. Destroying the call cancels it,
// so an action that captures its owner never runs after the owner is gone.
class DelayedCall {
public:
    virtual ~DelayedCall() = default;

    // Runs the action once, `delay` from now (0: on the next turn of the event loop, never inside this call).
    // Starting a pending call cancels it first.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// Makes delayed calls. The app's runs them with timers; tests drive a clock of their own.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    virtual std::unique_ptr<DelayedCall> makeCall(std::function<void()> action) = 0;
};

}  // namespace tarvelin::app
