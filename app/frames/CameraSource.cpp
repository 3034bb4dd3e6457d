#include "frames/CameraSource.h"

#include <algorithm>

#include <QCameraDevice>
#include <QCameraFormat>
#include <QFileInfo>

#include "frames/FrameProcessor.h"
#include "frames/MappedFrame.h"

namespace tarvelin::app {

namespace {

// The device's 1920×1080 format, preferring one whose pixels the pipeline reads as they are, then the higher
// frame rate; an invalid format (the device's default) when it has none.
QCameraFormat preferredFormat(const QCameraDevice& device) {
    QCameraFormat best;
    int bestScore = -1;
    for (const QCameraFormat& format : device.videoFormats()) {
        if (format.resolution() != QSize(1920, 1080)) {
            continue;
        }
        const int score = (pixelLayout(format.pixelFormat()).has_value() ? 1000 : 0) +
                          static_cast<int>(format.maxFrameRate());
        if (score > bestScore) {
            bestScore = score;
            best = format;
        }
    }
    return best;
}

// A desktop has no permission prompt: access is the device node's file permissions. A node that exists but
// cannot be opened for reading and writing is a refusal.
bool accessRefused(const QCameraDevice& device) {
    const QFileInfo node(QString::fromUtf8(device.id()));
    return device.id().startsWith("/dev/") && node.exists() && !(node.isReadable() && node.isWritable());
}

}  // namespace

QString CameraSource::noCameraText() {
    return QStringLiteral("No se pudo abrir la cámara trasera.");
}

QString CameraSource::noPermissionText() {
    return QStringLiteral("Sin permiso de cámara. Actívalo en Ajustes → Tarvelin.");
}

CameraSource::CameraSource(FrameProcessor& processor, QObject* parent)
    : FrameSource(parent), hasCamera_(!QMediaDevices::videoInputs().isEmpty()) {
    session_.setVideoSink(&sink_);
    // Direct: runs on the thread that emits the frame and only copies its handle into the processor.
    connect(
        &sink_, &QVideoSink::videoFrameChanged, this,
        [&processor](const QVideoFrame& frame) { processor.submitFrame(frame); }, Qt::DirectConnection);
    connect(&devices_, &QMediaDevices::videoInputsChanged, this, &CameraSource::followInputs);
}

void CameraSource::start() {
    wanted_ = true;
    if (camera_ == nullptr) {
        attach();
    }
    if (camera_ != nullptr) {
        camera_->start();
    }
}

void CameraSource::stop() {
    wanted_ = false;
    if (camera_ != nullptr) {
        camera_->stop();
    }
}

void CameraSource::setZoom(double zoom) {
    zoom_ = zoom;
    applyZoom();
}

void CameraSource::attach() {
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) {
        setError(noCameraText());
        return;
    }
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        device = inputs.front();
    }
    if (accessRefused(device)) {
        setError(noPermissionText());
        return;
    }
    camera_ = new QCamera(device, this);
    if (const QCameraFormat format = preferredFormat(device); !format.isNull()) {
        camera_->setCameraFormat(format);
    }
    connect(camera_, &QCamera::activeChanged, this, [this](bool active) {
        setRunning(active);
        if (active) {
            setError({});  // a camera that runs has nothing to complain about (say, after being plugged in)
        }
    });
    connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& detail) {
        if (error == QCamera::NoError) {
            return;
        }
        setError(detail.contains(QStringLiteral("ermission")) ? noPermissionText() : noCameraText());
        setRunning(false);
    });
    connect(camera_, &QCamera::maximumZoomFactorChanged, this, &CameraSource::updateMaxZoom);
    session_.setCamera(camera_);
    updateMaxZoom();
}

void CameraSource::detach() {
    if (camera_ == nullptr) {
        return;
    }
    session_.setCamera(nullptr);
    delete camera_;
    camera_ = nullptr;
    setRunning(false);
    updateMaxZoom();
}

void CameraSource::followInputs() {
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (hasCamera_ != !inputs.isEmpty()) {
        hasCamera_ = !inputs.isEmpty();
        Q_EMIT hasCameraChanged();
    }
    if (camera_ != nullptr && !inputs.contains(camera_->cameraDevice())) {
        detach();
        setError(noCameraText());
    }
    if (camera_ == nullptr && hasCamera_ && wanted_) {
        start();
    }
}

void CameraSource::updateMaxZoom() {
    const double device = camera_ != nullptr ? camera_->maximumZoomFactor() : 1.0;
    const double control = std::max(std::min(device, MAX_ZOOM_CONTROL), 1.0);
    if (control != maxZoom_) {
        maxZoom_ = control;
        Q_EMIT maxZoomChanged();
    }
    applyZoom();
}

void CameraSource::applyZoom() {
    if (camera_ == nullptr) {
        return;
    }
    // The control's cap of 8 is not applied here: a stored zoom above it still goes up to the device's limit.
    const double device = camera_->maximumZoomFactor();
    camera_->setZoomFactor(static_cast<float>(std::max(std::min(zoom_, device), 1.0)));
}

}  // namespace tarvelin::app
