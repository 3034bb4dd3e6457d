#pragma once

#include <functional>

namespace tarvelin::app {

// Whether the platform has somewhere to play sound (on Linux, a reachable PulseAudio server with a sink).
// Without one an audio sink fails to open and a speech engine stays "speaking" its first utterance forever,
// so the outputs skip their work instead. GUI thread only.
bool audioOutputPresent();

// The probe an output asks before each sound; tests pass their own.
using AudioOutputProbe = std::function<bool()>;

}  // namespace tarvelin::app
