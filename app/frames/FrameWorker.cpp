#include "frames/FrameWorker.h"

#include <cstring>
#include <exception>
#include <span>
#include <utility>

#include <QtGlobal>

#include "frames/FrameMailbox.h"
#include "frames/FrameProcessor.h"
#include "frames/MappedFrame.h"
#include "tarvelin/pipeline/views/FrameViews.h"

namespace tarvelin::app {

namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "QImage::Format_RGB32 reads B, G, R, X bytes only on little-endian");

// A QImage of its own over a copy of the pipeline's BGRA pixels. RGB32 because every image shown is opaque
// (a BGRX source leaves its fourth byte undefined).
QImage toQImage(const cv::Mat& bgra) {
    QImage image(bgra.cols, bgra.rows, QImage::Format_RGB32);
    const auto rowBytes = static_cast<std::size_t>(bgra.cols) * 4;
    for (int y = 0; y < bgra.rows; ++y) {
        std::memcpy(image.scanLine(y), bgra.ptr(y), rowBytes);
    }
    return image;
}

}  // namespace

FrameWorker::FrameWorker(FrameMailbox& mailbox, FrameProcessor& processor)
    : mailbox_(mailbox), processor_(processor) {}

void FrameWorker::warnOnce(bool& warned, const char* what, const char* detail) {
    if (!warned) {
        warned = true;
        qWarning("Tarvelin: %s: %s", what, detail);
    }
}

void FrameWorker::apply(const std::map<std::string, std::string>& settings, const pipeline::FrameQuad& quad,
                        std::int32_t rotation) {
    try {
        pipeline_.configure(settings, quad, rotation);
        settings_ = settings;
    } catch (const std::exception& e) {
        warnOnce(warnedConfigure_, "configuración rechazada", e.what());
    }
}

void FrameWorker::configure(const std::map<std::string, std::string>& settings,
                            const pipeline::FrameQuad& quad) {
    apply(settings, quad, pipeline_.rotation());
}

void FrameWorker::setRotation(std::int32_t degrees) {
    apply(settings_, pipeline_.quad(), degrees);
}

void FrameWorker::setChampion(const std::string& id, const QByteArray& bgra, std::int32_t width,
                              std::int32_t height) {
    try {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(bgra.constData()),
                                                  static_cast<std::size_t>(bgra.size()));
        pipeline_.setChampion(id, bytes, width, height);
    } catch (const std::exception& e) {
        warnOnce(warnedChampion_, "retrato rechazado", e.what());
    }
}

void FrameWorker::clearChampion() {
    pipeline_.clearChampion();
}

void FrameWorker::setMonitoring(bool on) {
    pipeline_.setMonitoring(on);
    monitoring_ = on;
    applyFollowing();
}

void FrameWorker::setFollowing(bool on) {
    followingWanted_ = on;
    applyFollowing();
}

void FrameWorker::applyFollowing() {
    pipeline_.setFollowing(followingWanted_ && monitoring_);
}

void FrameWorker::findMinimap() {
    findPending_ = true;
}

void FrameWorker::setEnhancement(bool on) {
    try {
        pipeline_.setEnhancement(on);
    } catch (const std::exception& e) {
        warnOnce(warnedChampion_, "retrato rechazado", e.what());
    }
}

void FrameWorker::setLoupe(std::optional<veldrin::core::Point> centre) {
    loupe_ = centre;
}

void FrameWorker::drain() {
    std::optional<FrameMailbox::Letter> letter = mailbox_.take();
    if (!letter.has_value()) {
        return;
    }
    handle(letter->frame, letter->mediaTimeMs);
    processor_.noteHandled();
}

void FrameWorker::handle(const QVideoFrame& frame, std::int64_t mediaTimeMs) {
    const bool analyse = pipeline_.isDue(mediaTimeMs);
    const bool preview = !lastPreviewMs_.has_value() || mediaTimeMs - *lastPreviewMs_ >= PREVIEW_INTERVAL_MS;
    if (!analyse && !preview && !loupe_.has_value() && !findPending_) {
        return;  // nothing wants this frame: not even mapped
    }
    const MappedFrame mapped(frame);
    if (!mapped.planes().has_value()) {
        warnOnce(warnedFrame_, "cuadro omitido", "no se pudo leer el cuadro de video");
        return;
    }
    const pipeline::FramePlanes& planes = *mapped.planes();

    if (findPending_) {
        findPending_ = false;
        std::optional<pipeline::FoundMinimap> found;
        try {
            found = finder_.find(planes);
        } catch (const std::exception& e) {
            warnOnce(warnedFind_, "búsqueda del minimapa omitida", e.what());
        }
        processor_.postFound(found);
    }

    if (loupe_.has_value()) {
        try {
            pipeline::renderLoupe(planes, *loupe_, pipeline_.rotation(), loupeImage_);
            processor_.postLoupe(toQImage(loupeImage_));
        } catch (const std::exception& e) {
            warnOnce(warnedLoupe_, "lupa omitida", e.what());
            processor_.postLoupe(QImage());
        }
    }
    if (preview) {
        lastPreviewMs_ = mediaTimeMs;
        try {
            pipeline::renderPreview(planes, pipeline_.rotation(), PREVIEW_MAX_SIDE, previewImage_);
            processor_.postPreview(toQImage(previewImage_));
        } catch (const std::exception& e) {
            warnOnce(warnedPreview_, "vista previa omitida", e.what());
        }
    }
    if (analyse) {
        try {
            std::optional<pipeline::PipelineOutput> output = pipeline_.processPlanes(planes, mediaTimeMs);
            if (output.has_value()) {
                QList<pipeline::PipelineAlert> alerts(output->alerts.begin(), output->alerts.end());
                processor_.postResult(output->framing, std::move(output->result), std::move(alerts));
            }
        } catch (const std::exception& e) {
            warnOnce(warnedFrame_, "cuadro omitido", e.what());
        }
    }
}

}  // namespace tarvelin::app
