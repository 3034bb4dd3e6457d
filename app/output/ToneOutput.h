#pragma once

#include "tarvelin/pipeline/facade/EngineTypes.h"

namespace tarvelin::app {

// Plays the tone pattern of an alert level. GUI thread only.
class ToneOutput {
public:
    virtual ~ToneOutput() = default;

    // Plays the level's tone from its start, cutting off that tone if it is still playing; a level without
    // a tone plays nothing.
    virtual void play(pipeline::AlertLevel level) = 0;
    // Stops every tone at once.
    virtual void stop() = 0;
};

}  // namespace tarvelin::app
