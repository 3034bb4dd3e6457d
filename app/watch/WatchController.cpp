/*
 * Runs the camera screen's state machine over a WatchDevices object it owns. It turns the user's
 * slots, the platform's application state, permission answers and the devices' cameraChanged and
 * framed signals into changes of state, watching, error and framing. Every change goes through a
 * private setter that emits only when the value really differs. cameraStarted_ gates followCamera,
 * so camera reports are read only between startCamera and stopCamera. cameraRan_ tells a camera
 * that stopped by itself from one that has not come up yet, and permissionRequest_ lets a late
 * permission answer be dropped.
 */
#include "watch/WatchController.h"

#include <stdexcept>
#include <utility>

#include <QGuiApplication>
#include <QMetaEnum>
#include <QSignalBlocker>

#include "frames/CameraSource.h"

namespace tarvelin::app {

namespace {

// A phone's app in the background (or about to be) has no camera; a desktop never reports these.
bool isSuspension(Qt::ApplicationState applicationState) {
    return applicationState == Qt::ApplicationSuspended || applicationState == Qt::ApplicationHidden;
}

}  // namespace

WatchController::WatchController(std::unique_ptr<WatchDevices> devices, QObject* parent)
    : QObject(parent), devices_(std::move(devices)) {
    // Every later call dereferences devices_, so a null pointer fails construction at once.
    if (!devices_) {
        throw std::invalid_argument("WatchController: faltan los dispositivos");
    }
    connect(devices_.get(), &WatchDevices::cameraChanged, this, &WatchController::followCamera);
    connect(devices_.get(), &WatchDevices::framed, this, &WatchController::framed);
    // When the running application is not a QGuiApplication, the cast gives null: nothing is
    // connected and suspended_ stays false, so only direct calls to the slot can pause.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Read once so that the first reported change is compared with the real application state,
        // not with the default false.
        suspended_ = isSuspension(QGuiApplication::applicationState());
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &WatchController::applicationStateChanged);
    }
}

WatchController::~WatchController() {
    // The screens that bind to this controller may be gone already; the devices are still whole.
    const QSignalBlocker quiet(this);
    // With signals blocked, leaveMonitor still drives the devices in its usual order, but none of
    // its property changes are emitted.
    leaveMonitor();
}

bool WatchController::canWatch() const {
    return state_ == State::FRAMING || state_ == State::WATCHING || state_ == State::PAUSED;
}

QString WatchController::name(State state) {
    // valueToKey gives null for a value outside the enum, which yields an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<State>().valueToKey(static_cast<int>(state)));
}

QString WatchController::text(Framing framing) {
    switch (framing) {
        case Framing::SEARCHING:
            return QStringLiteral("Buscando el minimapa");
        case Framing::FOUND:
            return QStringLiteral("Minimapa encontrado");
        case Framing::FOLLOWING:
            return QStringLiteral("Siguiendo el minimapa");
        case Framing::LOST:
            return QStringLiteral("Minimapa perdido");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

WatchController::Framing WatchController::framingOf(pipeline::FramingState state) {
    switch (state) {
        case pipeline::FramingState::SEARCHING:
            return Framing::SEARCHING;
        case pipeline::FramingState::FOUND:
            return Framing::FOUND;
        case pipeline::FramingState::FOLLOWING:
            return Framing::FOLLOWING;
        case pipeline::FramingState::LOST:
            return Framing::LOST;
    }
    // Reached only for a value outside the pipeline's enumerators.
    return Framing::SEARCHING;
}

void WatchController::enterMonitor() {
    if (state_ != State::IDLE) {
        return;
    }
    devices_->keepScreenAwake(true);
    devices_->setMonitoring(false);
    // The state and request number are set before asking because the answer may arrive from inside
    // requestCameraPermission. permissionAnswered accepts it only in WAITING_FOR_PERMISSION with
    // the current number.
    setState(State::WAITING_FOR_PERMISSION);
    const int request = ++permissionRequest_;
    // Capturing this relies on the devices never calling the answer once they are gone, and
    // devices_ is destroyed with the controller.
    devices_->requestCameraPermission(
        [this, request](bool granted) { permissionAnswered(request, granted); });
}

void WatchController::leaveMonitor() {
    if (state_ == State::IDLE) {
        return;
    }
    devices_->setMonitoring(false);
    setWatching(false);
    devices_->clearLoupe();
    // stopCamera clears cameraStarted_ first, so any cameraChanged emitted while stopping is
    // ignored.
    stopCamera();
    devices_->silence();
    devices_->keepScreenAwake(false);
    setError({});
    // framed() is ignored outside FRAMING and WATCHING, so without this reset the next visit would
    // show the old framing.
    setFraming(Framing::SEARCHING);
    // Last, once everything has stopped: the screen goes away.
    setState(State::IDLE);
}

void WatchController::startWatching() {
    // In PAUSED watching turns on but the state stays PAUSED; the return then goes to WATCHING.
    if (watching_ || !canWatch()) {
        return;
    }
    devices_->setMonitoring(true);
    setWatching(true);
    if (state_ == State::FRAMING) {
        setState(State::WATCHING);
    }
}

void WatchController::stopWatching() {
    if (!watching_) {
        return;
    }
    devices_->setMonitoring(false);
    setWatching(false);
    if (state_ == State::WATCHING) {
        setState(State::FRAMING);
    }
}

void WatchController::toggleWatching() {
    if (watching_) {
        stopWatching();
    } else {
        startWatching();
    }
}

void WatchController::applicationStateChanged(Qt::ApplicationState applicationState) {
    // Active and Inactive both count as not suspended, so a switch between them returns early.
    const bool suspended = isSuspension(applicationState);
    if (suspended == suspended_) {
        return;
    }
    suspended_ = suspended;
    if (suspended_) {
        // In IDLE, WAITING_FOR_PERMISSION or STOPPED_ON_ERROR a suspension only records
        // suspended_.
        if (canWatch()) {
            stopCamera();
            setState(State::PAUSED);
        }
    } else if (state_ == State::PAUSED && !cameraStarted_) {
        // A suspension's pause (an interruption's keeps the camera started): the camera comes back.
        setState(watching_ ? State::WATCHING : State::FRAMING);
        // The state is set first: in FRAMING or WATCHING a camera not running yet is left alone
        // because cameraRan_ is false. Left in PAUSED, the screen would stay paused until the
        // first running report.
        startCamera();
    }
}

void WatchController::permissionAnswered(int request, bool granted) {
    // Example: enter (request 1), leave, enter (request 2). The late answer to 1 fails the number
    // test, and an answer after leaving fails the state test.
    if (request != permissionRequest_ || state_ != State::WAITING_FOR_PERMISSION) {
        return;  // an answer for a visit that has ended
    }
    if (!granted) {
        // A refusal leaves cameraStarted_ false, so followCamera never clears this error.
        stopOnError(CameraSource::noPermissionText());
        return;
    }
    setState(State::FRAMING);
    startCamera();
}

void WatchController::startCamera() {
    // The flags are set before starting because the camera may emit cameraChanged from inside
    // startCamera.
    cameraStarted_ = true;
    cameraRan_ = false;
    devices_->startCamera();
    // A camera that fails again at once may have nothing new to report: its error from before still stands.
    followCamera();
}

void WatchController::stopCamera() {
    // Not followed from here on: the camera stopping now is no interruption.
    cameraStarted_ = false;
    cameraRan_ = false;
    // Called after the flags are cleared, so reports emitted from inside it are ignored.
    devices_->stopCamera();
}

void WatchController::followCamera() {
    if (!cameraStarted_) {
        return;
    }
    // cameraChanged carries no arguments, so both values are read fresh on each report; an error
    // takes precedence over running.
    const QString cameraError = devices_->cameraError();
    const bool running = devices_->cameraRunning();
    switch (state_) {
        case State::FRAMING:
        case State::WATCHING:
            if (!cameraError.isEmpty()) {
                stopOnError(cameraError);
            } else if (running) {
                cameraRan_ = true;
            } else if (cameraRan_) {
                setState(State::PAUSED);  // it ran and stopped by itself
            }
            break;
        case State::PAUSED:
            if (!cameraError.isEmpty()) {
                stopOnError(cameraError);
            } else if (running) {
                cameraRan_ = true;
                setState(watching_ ? State::WATCHING : State::FRAMING);
            }
            break;
        case State::STOPPED_ON_ERROR:
            // Only a camera error reaches here with cameraStarted_ true. stopOnError turned
            // watching off, so the return is always to FRAMING.
            if (cameraError.isEmpty()) {
                // A camera not running yet is not later taken for an interruption.
                cameraRan_ = running;
                setError({});
                setState(State::FRAMING);
            } else {
                setError(cameraError);
            }
            break;
        case State::IDLE:
        case State::WAITING_FOR_PERMISSION:
            break;
    }
}

void WatchController::stopOnError(const QString& text) {
    if (watching_) {
        devices_->setMonitoring(false);
        setWatching(false);
    }
    // The error is set before the state, so screens reacting to stateChanged already see its text.
    setError(text);
    setState(State::STOPPED_ON_ERROR);
}

void WatchController::setState(State state) {
    // Repeated values emit nothing, which lets callers such as leaveMonitor call the setters
    // unconditionally.
    if (state == state_) {
        return;
    }
    state_ = state;
    Q_EMIT stateChanged();
}

void WatchController::setWatching(bool on) {
    if (on == watching_) {
        return;
    }
    watching_ = on;
    Q_EMIT watchingChanged();
}

void WatchController::framed(pipeline::FramingState state) {
    // Frames still on their way when the camera stopped, or before the screen opened, say nothing of now.
    if (state_ == State::FRAMING || state_ == State::WATCHING) {
        setFraming(framingOf(state));
    }
}

void WatchController::setFraming(Framing framing) {
    if (framing == framing_) {
        return;
    }
    framing_ = framing;
    Q_EMIT framingChanged();
}

void WatchController::setError(const QString& text) {
    if (text == error_) {
        return;
    }
    error_ = text;
    Q_EMIT errorChanged();
}

}  // namespace tarvelin::app
