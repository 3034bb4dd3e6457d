/*
 * Keeps one current frame source: the camera, made at construction, or the video file or demo
 * source, each made on first use as a child of the controller. start and stop record the wish in
 * started_ and pass it to the current source. switchTo moves the forwarding of the error and
 * running signals to the new source, stops the old one and starts the new one when started_. It
 * then emits only the properties that changed. The zoom lives in Settings and is pushed to the
 * camera whenever that setting changes.
 */
#include "frames/CameraController.h"

#include <utility>

#include "frames/CameraSource.h"
#include "frames/FrameProcessor.h"
#include "frames/VideoFileSource.h"
#include "settings/Settings.h"

namespace tarvelin::app {

CameraController::CameraController(Settings& settings, FrameProcessor& processor, SourceMaker makeDemo,
                                   QObject* parent)
    : QObject(parent),
      settings_(settings),
      processor_(processor),
      makeDemo_(std::move(makeDemo)),
      camera_(new CameraSource(processor, this)),
      current_(camera_) {
    // Applies the stored zoom at once, since the connection below only reacts to later changes.
    camera_->setZoom(settings_.zoom());
    connect(&settings_, &Settings::zoomChanged, this, [this] {
        camera_->setZoom(settings_.zoom());
        Q_EMIT zoomChanged();
    });
    connect(camera_, &CameraSource::maxZoomChanged, this, &CameraController::maxZoomChanged);
    connect(camera_, &CameraSource::hasCameraChanged, this, &CameraController::hasCameraChanged);
    // current_ is already camera_, so this only connects the forwarding; started_ is still false,
    // so nothing starts.
    switchTo(camera_);
}

CameraController::~CameraController() {
    // The sources go with their parent; stop the current one first so that no new frame starts on its way.
    if (current_ != nullptr) {
        current_->stop();
    }
}

double CameraController::zoom() const {
    return settings_.zoom();
}

void CameraController::setZoom(double zoom) {
    settings_.setZoom(zoom);
}

double CameraController::maxZoom() const {
    return camera_->maxZoom();
}

QString CameraController::error() const {
    return current_->error();
}

bool CameraController::running() const {
    return current_->running();
}

QString CameraController::sourceKind() const {
    if (current_ == demo_) {
        return QStringLiteral("demo");
    }
    if (current_ == video_) {
        return QStringLiteral("video");
    }
    return QStringLiteral("camera");
}

bool CameraController::hasCamera() const {
    return camera_->hasCamera();
}

void CameraController::start() {
    started_ = true;
    current_->start();
}

void CameraController::stop() {
    started_ = false;
    current_->stop();
}

void CameraController::useCamera() {
    switchTo(camera_);
}

void CameraController::useDemo() {
    if (demo_ == nullptr) {
        demo_ = makeDemo_(processor_, this);
    }
    switchTo(demo_);
}

void CameraController::useVideo(const QString& path) {
    if (video_ == nullptr) {
        video_ = new VideoFileSource(processor_, this);
    }
    // Worked out before setPath: true only when the video source is already current and gets a
    // different path, which then starts it once more after the switch while started_.
    const bool restart = current_ == video_ && path != video_->path();
    video_->setPath(path);
    switchTo(video_);
    if (restart && started_) {
        video_->start();
    }
}

void CameraController::switchTo(FrameSource* source) {
    // Old values are taken first so that only real changes emit: going from a running camera to a
    // running demo, both without error, emits just sourceKindChanged.
    const QString oldError = error();
    const bool oldRunning = running();
    const QString oldKind = sourceKind();
    if (source != current_) {
        disconnect(current_, &FrameSource::errorChanged, this, &CameraController::errorChanged);
        disconnect(current_, &FrameSource::runningChanged, this, &CameraController::runningChanged);
        current_->stop();
        current_ = source;
    }
    connect(current_, &FrameSource::errorChanged, this, &CameraController::errorChanged,
            Qt::UniqueConnection);
    connect(current_, &FrameSource::runningChanged, this, &CameraController::runningChanged,
            Qt::UniqueConnection);
    processor_.setRotation(current_->rotation());
    if (started_) {
        current_->start();
    }
    if (error() != oldError) {
        Q_EMIT errorChanged();
    }
    if (running() != oldRunning) {
        Q_EMIT runningChanged();
    }
    if (sourceKind() != oldKind) {
        Q_EMIT sourceKindChanged();
    }
}

}  // namespace tarvelin::app
