/*
 * Implements the WatchDevices interface by forwarding each call to the app's camera controller,
 * frame processor, alert player or ScreenAwake. Camera running and error changes both become
 * cameraChanged. Each framing step from the processor is passed on as its state alone.
 */
#include "watch/AppWatchDevices.h"

#include "frames/CameraController.h"
#include "frames/FrameProcessor.h"
#include "output/AlertPlayer.h"

namespace tarvelin::app {

AppWatchDevices::AppWatchDevices(CameraController& camera, FrameProcessor& processor, AlertPlayer& player,
                                 QObject* parent)
    : WatchDevices(parent), camera_(camera), processor_(processor), player_(player) {
    connect(&camera_, &CameraController::runningChanged, this, &WatchDevices::cameraChanged);
    connect(&camera_, &CameraController::errorChanged, this, &WatchDevices::cameraChanged);
    connect(&processor_, &FrameProcessor::framed, this,
            [this](const pipeline::FramingStep& step) { Q_EMIT framed(step.state); });
}

// The answer is given synchronously, before this call returns, and access is always granted.
void AppWatchDevices::requestCameraPermission(std::function<void(bool granted)> answer) {
    answer(true);
}

void AppWatchDevices::startCamera() {
    camera_.start();
}

void AppWatchDevices::stopCamera() {
    camera_.stop();
}

bool AppWatchDevices::cameraRunning() const {
    return camera_.running();
}

QString AppWatchDevices::cameraError() const {
    return camera_.error();
}

void AppWatchDevices::setMonitoring(bool on) {
    processor_.setMonitoring(on);
}

void AppWatchDevices::clearLoupe() {
    processor_.clearLoupe();
}

void AppWatchDevices::silence() {
    player_.silence();
}

// ScreenAwake ignores a repeated value and sends at most one inhibition request at a time.
void AppWatchDevices::keepScreenAwake(bool on) {
    screenAwake_.setActive(on);
}

}  // namespace tarvelin::app
