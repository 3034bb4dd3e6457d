#pragma once

#include <QMediaPlayer>
#include <QString>
#include <QVideoSink>

#include "frames/FrameSource.h"

namespace tarvelin::app {

class FrameProcessor;

// A video file played in real time and looped without end, its frames going to the frame processor as a
// camera's would. No audio output is attached, so the sound track is never played. Looping relies on the
// player's own loop count (honoured by the GStreamer backend); the frames' timestamps, which jump back at
// every loop, are never used: the processor timestamps frames when they arrive.
class VideoFileSource : public FrameSource {
    Q_OBJECT

public:
    static QString cannotPlayText();  // "No se pudo reproducir el video."

    explicit VideoFileSource(FrameProcessor& processor, QObject* parent = nullptr);

    // The file to play from the next start().
    void setPath(const QString& path);
    const QString& path() const { return path_; }

    void start() override;
    void stop() override;

private:
    QMediaPlayer player_;
    QVideoSink sink_;
    QString path_;
};

}  // namespace tarvelin::app
