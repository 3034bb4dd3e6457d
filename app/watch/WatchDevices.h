#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "tarvelin/pipeline/framing/MinimapFollower.h"

namespace tarvelin::app {

// What watching drives: the camera, the frame processor, the alert player and the screen's idle timer. The
// watch controller says when and in which order; this says how. The app's own (AppWatchDevices) reaches the
// app model's objects; tests put stand-ins in its place to see the order.
//
// Every call is made on the GUI thread and returns at once. The camera may report a change of its state
// (cameraChanged) from inside startCamera() or stopCamera().
class WatchDevices : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks for access to the camera where the platform asks the user. `answer` receives whether access was
    // granted, on the GUI thread, possibly before this returns; it is never called once the devices are gone.
    virtual void requestCameraPermission(std::function<void(bool granted)> answer) = 0;

    virtual void startCamera() = 0;
    virtual void stopCamera() = 0;
    // Frames are flowing (or about to: the device has been started).
    virtual bool cameraRunning() const = 0;
    // The camera's Spanish error text; empty when all is well.
    virtual QString cameraError() const = 0;

    // Alerts are passed on only while monitoring; turning it on starts the engine's alerting afresh.
    virtual void setMonitoring(bool on) = 0;
    virtual void clearLoupe() = 0;
    // Stops speech and tones at once and releases the audio session.
    virtual void silence() = 0;
    // Keeps the screen from sleeping while on.
    virtual void keepScreenAwake(bool on) = 0;

Q_SIGNALS:
    // cameraRunning() or cameraError() changed.
    void cameraChanged();
    // A frame was analysed (or searched for the minimap, which was not in view): where the minimap stood.
    void framed(tarvelin::pipeline::FramingState state);
};

}  // namespace tarvelin::app
