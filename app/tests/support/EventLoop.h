#pragma once

#include <chrono>
#include <functional>

namespace tarvelin::app::test {

// Runs the event loop until `done` holds or `timeout` passes; returns whether it holds. Tests wait on
// events with this, never with fixed sleeps.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs the event loop for `duration`, for checking that something does not happen.
void spinFor(std::chrono::milliseconds duration);

}  // namespace tarvelin::app::test
