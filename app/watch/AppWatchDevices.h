#pragma once

#include "watch/ScreenAwake.h"
#include "watch/WatchDevices.h"

namespace tarvelin::app {

class AlertPlayer;
class CameraController;
class FrameProcessor;

// Watching's devices in the app: the app model's camera controller, frame processor and alert player, and
// the desktop's screen saver held off while the camera screen is open. The three objects must outlive this.
//
// Qt 6.4 has no camera permission request on any platform the app is built for: access is granted at once,
// and a device the system refuses shows up as the camera's error ("Sin permiso de cámara…").
class AppWatchDevices final : public WatchDevices {
    Q_OBJECT

public:
    AppWatchDevices(CameraController& camera, FrameProcessor& processor, AlertPlayer& player,
                    QObject* parent = nullptr);

    void requestCameraPermission(std::function<void(bool granted)> answer) override;
    void startCamera() override;
    void stopCamera() override;
    bool cameraRunning() const override;
    QString cameraError() const override;
    void setMonitoring(bool on) override;
    void clearLoupe() override;
    void silence() override;
    void keepScreenAwake(bool on) override;

private:
    CameraController& camera_;
    FrameProcessor& processor_;
    AlertPlayer& player_;
    ScreenAwake screenAwake_;
};

}  // namespace tarvelin::app
