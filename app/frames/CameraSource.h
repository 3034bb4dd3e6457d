#pragma once

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QString>
#include <QVideoSink>

#include "frames/FrameSource.h"

namespace tarvelin::app {

class FrameProcessor;

// The default video input through a capture session into a video sink whose frames go straight to the frame
// processor. The QCamera exists only while a video input does: with none, nothing is attached to the session
// (a camera without a device would still feed test pictures) and the no-camera text is published; a camera
// plugged in later is picked up, one unplugged is let go.
//
//   no device ──input appears──▶ attached ──start()──▶ active ◀──stop()/start()──▶ stopped
//       ▲                            │
//       └──────input disappears──────┘
//
// Frames are delivered on whichever thread the backend emits them (the GUI thread with GStreamer); the slot
// only hands the frame handle to the processor.
class CameraSource : public FrameSource {
    Q_OBJECT

public:
    static QString noCameraText();      // "No se pudo abrir la cámara trasera."
    static QString noPermissionText();  // "Sin permiso de cámara. Actívalo en Ajustes → Tarvelin."

    // The zoom control never offers more than this, whatever the device can do.
    static constexpr double MAX_ZOOM_CONTROL = 8.0;

    explicit CameraSource(FrameProcessor& processor, QObject* parent = nullptr);

    void start() override;
    void stop() override;

    // A video input is present.
    bool hasCamera() const { return hasCamera_; }
    // Upper end of the zoom control: max(min(device maximum, 8), 1); 1 without a camera.
    double maxZoom() const { return maxZoom_; }
    // Requested zoom, applied as max(min(zoom, device maximum), 1).
    void setZoom(double zoom);

Q_SIGNALS:
    void hasCameraChanged();
    void maxZoomChanged();

private:
    void attach();
    void detach();
    void followInputs();
    void updateMaxZoom();
    void applyZoom();

    QMediaDevices devices_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
    QCamera* camera_ = nullptr;  // a child of this source while a video input is attached
    bool wanted_ = false;        // start() was called and stop() not since
    bool hasCamera_ = false;
    double zoom_ = 1.0;
    double maxZoom_ = 1.0;
};

}  // namespace tarvelin::app
