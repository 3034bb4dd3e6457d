#include "frames/FrameProcessor.h"

#include <utility>

#include <QMetaObject>

#include "frames/FrameMailbox.h"
#include "frames/FrameWorker.h"

namespace tarvelin::app {

namespace {

// Milliseconds of the steady clock since the processor was made: monotonic, and small enough that the
// engine's times read well in logs.
FrameProcessor::MediaClock steadyClock() {
    return [origin = std::chrono::steady_clock::now()] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     origin)
            .count();
    };
}

}  // namespace

FrameProcessor::FrameProcessor(QObject* parent) : FrameProcessor(steadyClock(), parent) {}

FrameProcessor::FrameProcessor(MediaClock clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), mailbox_(std::make_unique<FrameMailbox>()) {
    thread_.setObjectName(QStringLiteral("tarvelin.frames"));
    worker_ = new FrameWorker(*mailbox_, *this);
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread as that thread finishes (see the destructor).
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

FrameProcessor::~FrameProcessor() {
    // Commands and frames still queued are dropped; the frame in hand finishes first.
    thread_.quit();
    thread_.wait();
}

template <class F>
void FrameProcessor::onWorker(F&& f) {
    QMetaObject::invokeMethod(worker_, std::forward<F>(f), Qt::QueuedConnection);
}

void FrameProcessor::configure(std::map<std::string, std::string> settings, pipeline::FrameQuad quad) {
    onWorker([w = worker_, settings = std::move(settings), quad] { w->configure(settings, quad); });
}

void FrameProcessor::setChampion(QString id, QByteArray bgra, int width, int height) {
    onWorker([w = worker_, id = id.toStdString(), bgra = std::move(bgra), width, height] {
        w->setChampion(id, bgra, width, height);
    });
}

void FrameProcessor::clearChampion() {
    onWorker([w = worker_] { w->clearChampion(); });
}

void FrameProcessor::setMonitoring(bool on) {
    onWorker([w = worker_, on] { w->setMonitoring(on); });
}

void FrameProcessor::setEnhancement(bool on) {
    onWorker([w = worker_, on] { w->setEnhancement(on); });
}

void FrameProcessor::setFollowing(bool on) {
    onWorker([w = worker_, on] { w->setFollowing(on); });
}

void FrameProcessor::findMinimap() {
    onWorker([w = worker_] { w->findMinimap(); });
}

void FrameProcessor::setLoupe(QPointF centre) {
    onWorker([w = worker_, c = veldrin::core::Point{centre.x(), centre.y()}] { w->setLoupe(c); });
}

void FrameProcessor::clearLoupe() {
    onWorker([w = worker_] { w->setLoupe(std::nullopt); });
}

void FrameProcessor::setRotation(int degrees) {
    onWorker([w = worker_, degrees] { w->setRotation(degrees); });
}

void FrameProcessor::submitFrame(const QVideoFrame& frame) {
    if (!frame.isValid()) {
        return;
    }
    if (mailbox_->put(frame, clock_())) {
        onWorker([w = worker_] { w->drain(); });
    }
}

std::uint64_t FrameProcessor::droppedFrames() const {
    return mailbox_->replaced();
}

void FrameProcessor::postResult(pipeline::FramingStep framing, pipeline::FrameResult result,
                                QList<pipeline::PipelineAlert> alerts) {
    // One posted call for all three, so that the alerts always follow their own result and framing.
    QMetaObject::invokeMethod(
        this,
        [this, framing = std::move(framing), result = std::move(result), alerts = std::move(alerts)] {
            Q_EMIT framed(framing);
            Q_EMIT resultReady(result);
            if (!alerts.isEmpty()) {
                Q_EMIT alertsReady(alerts);
            }
        },
        Qt::QueuedConnection);
}

void FrameProcessor::postFound(std::optional<pipeline::FoundMinimap> found) {
    QMetaObject::invokeMethod(
        this,
        [this, found] {
            if (found.has_value()) {
                Q_EMIT minimapFound(*found);
            } else {
                Q_EMIT minimapNotFound();
            }
        },
        Qt::QueuedConnection);
}

void FrameProcessor::postLoupe(QImage image) {
    QMetaObject::invokeMethod(
        this, [this, image = std::move(image)] { Q_EMIT loupeReady(image); }, Qt::QueuedConnection);
}

void FrameProcessor::postPreview(QImage image) {
    QMetaObject::invokeMethod(
        this, [this, image = std::move(image)] { Q_EMIT previewReady(image); }, Qt::QueuedConnection);
}

}  // namespace tarvelin::app
