#pragma once

#include <QObject>
#include <QString>

namespace tarvelin::app {

// Something that delivers video frames to the frame processor: the camera, a video file or the demo scene.
// Sources live on the GUI thread; they hand frames over with FrameProcessor::submitFrame, from whatever
// thread the frames appear on, doing nothing else there.
class FrameSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;

    // Whether frames are flowing (or about to: the device or player has been started).
    bool running() const { return running_; }
    // The Spanish text the monitor screen shows; empty when all is well.
    const QString& error() const { return error_; }
    // The rotation (degrees clockwise) the source's frames arrive in: 0 for every desktop source.
    virtual int rotation() const { return 0; }

Q_SIGNALS:
    void runningChanged();
    void errorChanged();

protected:
    void setRunning(bool running);
    void setError(const QString& error);

private:
    bool running_ = false;
    QString error_;
};

}  // namespace tarvelin::app
