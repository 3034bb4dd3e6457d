#include "frames/FrameSource.h"

namespace tarvelin::app {

void FrameSource::setRunning(bool running) {
    if (running_ != running) {
        running_ = running;
        Q_EMIT runningChanged();
    }
}

void FrameSource::setError(const QString& error) {
    if (error_ != error) {
        error_ = error;
        Q_EMIT errorChanged();
    }
}

}  // namespace tarvelin::app
