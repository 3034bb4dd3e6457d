#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "watch/WatchDevices.h"

namespace tarvelin::app {

// The camera screen's workflow: opening it, framing the minimap, watching, pausing and leaving, and the order
// in which the camera, the frame processor, the alert player and the screen's idle timer are driven on the
// way. The app model owns one for the life of the process; the screens bind to its properties (the setup
// screen shows the camera screen while `monitorOpen`) and call its slots.
//
//   IDLE ─enterMonitor()─▶ WAITING_FOR_PERMISSION ─granted─▶ FRAMING ◀──start/stopWatching()──▶ WATCHING
//                                                             │   ▲                             │   ▲
//                              suspended, camera interrupted  │   │  resumed, camera runs again │   │
//                                                             ▼   │                             ▼   │
//                                                    PAUSED (not watching)                PAUSED (watching)
//
//   WAITING_FOR_PERMISSION ─refused─▶ STOPPED_ON_ERROR
//   FRAMING, WATCHING, PAUSED ─camera error─▶ STOPPED_ON_ERROR ─camera error cleared─▶ FRAMING
//   every state ─leaveMonitor()─▶ IDLE
//
// Transitions (event: from → to; what is driven, in order):
//   enterMonitor():         IDLE → WAITING_FOR_PERMISSION; screen awake, monitoring off, permission asked
//   permission granted:     WAITING_FOR_PERMISSION → FRAMING; camera started
//   permission refused:     WAITING_FOR_PERMISSION → STOPPED_ON_ERROR
//   startWatching():        FRAMING → WATCHING; monitoring on
//   stopWatching():         WATCHING → FRAMING; monitoring off
//   app suspended:          FRAMING, WATCHING, PAUSED → PAUSED; camera stopped
//   app active again:       PAUSED (suspended) → FRAMING or WATCHING; camera started
//   camera stops by itself: FRAMING, WATCHING → PAUSED
//   camera runs again:      PAUSED (interrupted) → FRAMING or WATCHING
//   camera error:           FRAMING, WATCHING, PAUSED (interrupted) → STOPPED_ON_ERROR; monitoring off
//   camera error cleared:   STOPPED_ON_ERROR (the camera's) → FRAMING
//   leaveMonitor():         every state but IDLE → IDLE; monitoring off, loupe cleared, camera stopped,
//                           player silenced, screen allowed to sleep
// Any other event leaves the state as it is: watching before the camera is on, leaving twice, a permission
// answer that comes after leaving.
//
// `watching` is monitoring itself: on in WATCHING, and kept through a pause, so PAUSED returns to whichever
// of FRAMING and WATCHING it came from; start/stopWatching() while paused turn it on or off for the return.
// A window that merely loses focus is not a suspension: watching goes on while the user plays in another
// window. Only a suspended or hidden application (phones) pauses, and its camera is let go meanwhile.
//
// A camera in error is still wanted (a camera plugged in later, or the demo scene chosen instead, runs at
// once); when its error clears the screen is back to framing, so the user checks the picture before watching
// again. A refused permission stays until the user leaves.
//
// Beside the state, `framing` says where the minimap stands in the camera's picture, from each analysed frame
// while the camera runs (FRAMING, WATCHING): found where the quad says, followed after a move of the camera,
// lost (a hand over the lens, a large bump) or searched for. It starts at SEARCHING whenever the camera
// screen opens, since nothing has been seen yet, and holds while paused. While watching without following,
// every frame is FOUND: the quad is taken as it is.
//
// GUI thread only. Destroying the controller leaves the camera screen first.
class WatchController : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // The camera screen is shown: every state but IDLE.
    Q_PROPERTY(bool monitorOpen READ monitorOpen NOTIFY stateChanged)
    // Watching can be turned on or off: FRAMING, WATCHING and PAUSED.
    Q_PROPERTY(bool canWatch READ canWatch NOTIFY stateChanged)
    Q_PROPERTY(bool watching READ watching NOTIFY watchingChanged)
    // The Spanish text of what stopped the camera screen (the camera's, or the refused permission); empty
    // unless STOPPED_ON_ERROR.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(Framing framing READ framing NOTIFY framingChanged)
    // The framing in Spanish, for the monitor's overlay ("Minimapa perdido").
    Q_PROPERTY(QString framingText READ framingText NOTIFY framingChanged)
    // FOUND or FOLLOWING: the latest frame was analysed through a quad on the minimap.
    Q_PROPERTY(bool minimapInView READ minimapInView NOTIFY framingChanged)

public:
    enum class State {
        IDLE,                    // the camera screen is closed; nothing runs
        WAITING_FOR_PERMISSION,  // the screen is open and the camera's permission asked for
        FRAMING,                 // the camera runs; the user places the quad; no alerts
        WATCHING,                // the camera runs and alerts are passed on
        PAUSED,                  // no frames for now: the app is suspended or the camera stopped by itself
        STOPPED_ON_ERROR,        // the camera failed or access was refused; its text is in `error`
    };
    Q_ENUM(State)

    // The frame pipeline's FramingState, for the screens.
    enum class Framing {
        SEARCHING,  // no minimap seen yet (the screen just opened), or searched for from scratch
        FOUND,      // the minimap is where the quad says
        FOLLOWING,  // the camera moved and the quad moved with it
        LOST,       // the minimap was there and is not any more: nothing is analysed
    };
    Q_ENUM(Framing)

    // `devices` are the controller's own from now on.
    explicit WatchController(std::unique_ptr<WatchDevices> devices, QObject* parent = nullptr);
    ~WatchController() override;

    State state() const { return state_; }
    bool monitorOpen() const { return state_ != State::IDLE; }
    bool canWatch() const;
    bool watching() const { return watching_; }
    const QString& error() const { return error_; }
    Framing framing() const { return framing_; }
    QString framingText() const { return text(framing_); }
    bool minimapInView() const { return framing_ == Framing::FOUND || framing_ == Framing::FOLLOWING; }

    // The state's name as declared ("FRAMING").
    static QString name(State state);
    // "Buscando el minimapa", "Minimapa encontrado", "Siguiendo el minimapa", "Minimapa perdido".
    static QString text(Framing framing);
    static Framing framingOf(pipeline::FramingState state);

public Q_SLOTS:
    void enterMonitor();
    void leaveMonitor();
    void startWatching();
    void stopWatching();
    void toggleWatching();
    // The application's state as the platform reports it (the controller follows the running application's
    // by itself): Suspended and Hidden pause, Active and Inactive resume.
    void applicationStateChanged(Qt::ApplicationState applicationState);

Q_SIGNALS:
    void stateChanged();
    void watchingChanged();
    void errorChanged();
    void framingChanged();

private:
    void permissionAnswered(int request, bool granted);
    void startCamera();
    void stopCamera();
    // Follows the camera's running state and error while the controller has it started.
    void followCamera();
    void stopOnError(const QString& text);
    void resumeFromPause();
    void setState(State state);
    void setWatching(bool on);
    void setError(const QString& text);
    void framed(pipeline::FramingState state);
    void setFraming(Framing framing);

    std::unique_ptr<WatchDevices> devices_;
    State state_ = State::IDLE;
    bool watching_ = false;
    QString error_;
    Framing framing_ = Framing::SEARCHING;
    // The application is suspended or hidden.
    bool suspended_ = false;
    // The controller has started the camera and not stopped it since: only then are its changes followed.
    bool cameraStarted_ = false;
    // The camera has been seen running since it was started, so that stopping means an interruption.
    bool cameraRan_ = false;
    // Numbers each permission request, so that an answer to an earlier visit is recognised and dropped.
    int permissionRequest_ = 0;
};

}  // namespace tarvelin::app
