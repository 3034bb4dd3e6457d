#pragma once

#include <functional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace tarvelin::app {

class CameraSource;
class FrameProcessor;
class FrameSource;
class Settings;
class VideoFileSource;

// Where the frames come from, as the screens see it: the camera (the default), a video file or the demo
// scene. One source is current; start() and stop() run it, and switching sources keeps that state (the new
// source starts at once if the old one was started). The zoom is the user's stored one and reaches the
// camera up to the device's own limit; the zoom control's range is maxZoom (1 to 8).
//
// Every failure becomes a published Spanish text in `error` (the current source's), never an exception.
// GUI thread only.
//
// The demo scene is a frame source of its own library (app/demo), which builds on this one, so the
// controller does not name it: whoever makes the controller hands in the maker of the demo's source
// (makeDemoSource), and links the demo.
class CameraController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lo crea el modelo de la aplicación.")
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(double maxZoom READ maxZoom NOTIFY maxZoomChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString sourceKind READ sourceKind NOTIFY sourceKindChanged)
    Q_PROPERTY(bool hasCamera READ hasCamera NOTIFY hasCameraChanged)

public:
    // Makes the demo's source feeding `processor`, as a child of `parent`.
    using SourceMaker = std::function<FrameSource*(FrameProcessor& processor, QObject* parent)>;

    // `makeDemo` is called once, at the first useDemo().
    CameraController(Settings& settings, FrameProcessor& processor, SourceMaker makeDemo,
                     QObject* parent = nullptr);
    ~CameraController() override;

    // The stored zoom (at least 1); setting it stores it and applies it.
    double zoom() const;
    void setZoom(double zoom);
    double maxZoom() const;
    // Empty when all is well.
    QString error() const;
    bool running() const;
    // "camera", "video" or "demo".
    QString sourceKind() const;
    // A video input is present (whatever the current source).
    bool hasCamera() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void useCamera();
    Q_INVOKABLE void useDemo();
    Q_INVOKABLE void useVideo(const QString& path);

Q_SIGNALS:
    void zoomChanged();
    void maxZoomChanged();
    void errorChanged();
    void runningChanged();
    void sourceKindChanged();
    void hasCameraChanged();

private:
    void switchTo(FrameSource* source);

    Settings& settings_;
    FrameProcessor& processor_;
    SourceMaker makeDemo_;
    CameraSource* camera_;  // children of this controller, made when first used
    VideoFileSource* video_ = nullptr;
    FrameSource* demo_ = nullptr;
    FrameSource* current_;
    bool started_ = false;  // start() was called and stop() not since
};

}  // namespace tarvelin::app
