#include "output/AudioOutputProbe.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace tarvelin::app {

// Asks Qt for the default output device on every call; a null device means there is none.
bool audioOutputPresent() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

}  // namespace tarvelin::app
