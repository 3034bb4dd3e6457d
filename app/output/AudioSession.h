#pragma once

#include <QObject>

namespace tarvelin::app {

// The app's claim on audio output while an alert is being heard. A phone lowers other apps' audio while the
// claim is held and lets them resume when it is given up; a desktop has no such arbiter, so here the session
// only keeps the state and its history, which the alert player's timing is checked against (and which a
// platform layer can follow through `activeChanged`).
//
//   inactive ──activate()──▶ active ──deactivate()──▶ inactive
//
// Activating an active session or deactivating an inactive one changes nothing. GUI thread only.
class AudioSession : public QObject {
    Q_OBJECT

public:
    explicit AudioSession(QObject* parent = nullptr);

    void activate();
    // Gives the claim up and lets other audio resume.
    void deactivate();

    bool isActive() const { return active_; }
    // How many times the session went from inactive to active, and back.
    int activations() const { return activations_; }
    int deactivations() const { return deactivations_; }

Q_SIGNALS:
    void activeChanged(bool active);

private:
    bool active_ = false;
    int activations_ = 0;
    int deactivations_ = 0;
};

}  // namespace tarvelin::app
