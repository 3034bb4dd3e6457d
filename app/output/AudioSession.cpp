/*
 * Keeps the audio claim's state, counts each real transition and signals it. A repeated activate
 * or deactivate returns early, so the counts and signals change only on an actual switch.
 */
#include "output/AudioSession.h"

namespace tarvelin::app {

AudioSession::AudioSession(QObject* parent) : QObject(parent) {}

void AudioSession::activate() {
    if (active_) {
        return;
    }
    active_ = true;
    ++activations_;
    Q_EMIT activeChanged(true);
}

void AudioSession::deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    ++deactivations_;
    Q_EMIT activeChanged(false);
}

}  // namespace tarvelin::app
