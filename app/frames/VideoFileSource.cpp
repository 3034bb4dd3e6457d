/*
 * Plays the chosen file through a QMediaPlayer into a video sink whose frames go straight to the
 * frame processor. The player's state sets the running flag, and any player error becomes the
 * fixed error text and stops running. setPath only records the file and unloads the old source;
 * start loads it lazily.
 */
#include "frames/VideoFileSource.h"

#include <QFileInfo>
#include <QUrl>

#include "frames/FrameProcessor.h"

namespace tarvelin::app {

QString VideoFileSource::cannotPlayText() {
    return QStringLiteral("No se pudo reproducir el video.");
}

VideoFileSource::VideoFileSource(FrameProcessor& processor, QObject* parent) : FrameSource(parent) {
    player_.setVideoSink(&sink_);
    player_.setLoops(QMediaPlayer::Infinite);
    // Direct connection: each frame reaches the processor in the thread that delivers it, without
    // passing through this object's event loop.
    connect(
        &sink_, &QVideoSink::videoFrameChanged, this,
        [&processor](const QVideoFrame& frame) { processor.submitFrame(frame); }, Qt::DirectConnection);
    connect(&player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { setRunning(state == QMediaPlayer::PlayingState); });
    connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
        if (error != QMediaPlayer::NoError) {
            setError(cannotPlayText());
            setRunning(false);
        }
    });
}

void VideoFileSource::setPath(const QString& path) {
    if (path_ == path) {
        return;
    }
    path_ = path;
    player_.stop();
    // Clearing the source makes the next start() load the new path instead of resuming the old
    // file.
    player_.setSource(QUrl());
    setError({});
}

void VideoFileSource::start() {
    if (path_.isEmpty() || !QFileInfo(path_).isFile()) {
        setError(cannotPlayText());
        return;
    }
    // A source is set only when empty, so a stop followed by start replays the same loaded file.
    if (player_.source().isEmpty()) {
        player_.setSource(QUrl::fromLocalFile(path_));
    }
    player_.play();
}

void VideoFileSource::stop() {
    player_.stop();
}

}  // namespace tarvelin::app
