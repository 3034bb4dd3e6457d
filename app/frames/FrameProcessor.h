#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QThread>
#include <QVideoFrame>

#include "tarvelin/pipeline/facade/FrameResult.h"
#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/pipeline/framing/MinimapFollower.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::app {

class FrameMailbox;
class FrameWorker;

// The app's per-frame loop. It lives on the GUI thread and owns one worker thread, which owns the frame
// pipeline and the engine; nothing else ever touches them.
//
//   source thread ──submitFrame──▶ mailbox (one slot, newest wins) ──▶ worker: map planes
//        ├─ loupe (every frame while set)           ──▶ loupeReady
//        ├─ preview (about ten a second)            ──▶ previewReady
//        ├─ throttle 0.2 s ─ follow ─ rectify ─ engine ──▶ framed, resultReady, then alertsReady (monitoring)
//        └─ a search for the minimap, once on request ──▶ minimapFound or minimapNotFound
//
// Commands return at once and run on the worker in the order they were issued, never overlapping a frame.
// Every signal is emitted on the GUI thread. Media time is a monotonic clock read when a frame arrives, in
// ms since the processor was made, so it never goes backwards whatever the source's own timestamps do.
// Failures never reach the caller: a command the engine refuses changes nothing and a frame that cannot be
// used is skipped (each logged once).
class FrameProcessor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lo crea el modelo de la aplicación.")

public:
    // Media time in ms for a frame arriving now. Called on the thread that delivers the frame.
    using MediaClock = std::function<std::int64_t()>;

    explicit FrameProcessor(QObject* parent = nullptr);
    // With a clock of the caller's (tests step media time by hand).
    explicit FrameProcessor(MediaClock clock, QObject* parent = nullptr);
    // Stops the worker and waits for the frame in hand to finish.
    ~FrameProcessor() override;

    // Engine settings (the key/value form) and the quad in normalised raw-frame coordinates.
    void configure(std::map<std::string, std::string> settings, pipeline::FrameQuad quad);
    // The enemy jungler's portrait as width×height BGRA bytes.
    void setChampion(QString id, QByteArray bgra, int width, int height);
    void clearChampion();
    // Turning monitoring on from off starts the engine's alerting afresh.
    Q_INVOKABLE void setMonitoring(bool on);
    // Camera-image enhancement of the squares and the portrait (on from the start); a change rebuilds the
    // champion's template.
    void setEnhancement(bool on);
    // Following the minimap ("Seguir el minimapa", off from the start): while monitoring, the pipeline keeps
    // the quad on the minimap when the camera moves and reports losing it; while not monitoring the quad is
    // the configured one.
    void setFollowing(bool on);
    // "Encuadrar": the next frame is searched for the minimap on the worker; minimapFound or minimapNotFound
    // answers, once per request (a request made while another waits is answered with it).
    Q_INVOKABLE void findMinimap();
    // Centre of the loupe in normalised raw-frame coordinates; the loupe is rendered for every frame until
    // clearLoupe().
    Q_INVOKABLE void setLoupe(QPointF centre);
    Q_INVOKABLE void clearLoupe();
    // The rotation (0, 90, 180, 270 clockwise) the current source's frames arrive in; 0 on desktops.
    void setRotation(int degrees);

    // Thread-safe and O(1): keeps the frame's shared handle as the one waiting frame (a frame still waiting
    // is dropped: the newest wins) and wakes the worker. Invalid frames (a sink emits one on stop) are
    // ignored.
    void submitFrame(const QVideoFrame& frame);

    // Frames the worker has finished with (analysed, throttled or skipped) and frames dropped unseen because
    // a newer one replaced them. For diagnostics and tests.
    std::uint64_t handledFrames() const { return handled_.load(std::memory_order_acquire); }
    std::uint64_t droppedFrames() const;

    // The worker thread, for tests that need to hold the worker busy.
    QThread* workerThread() { return &thread_; }

Q_SIGNALS:
    // Right before resultReady: where the minimap was found for that frame and with which quad. While it is
    // searched for or lost the result is empty (nothing was analysed).
    void framed(tarvelin::pipeline::FramingStep step);
    void resultReady(tarvelin::pipeline::FrameResult result);
    // Right after resultReady, only when the frame yielded alerts (monitoring on and a portrait given).
    void alertsReady(QList<tarvelin::pipeline::PipelineAlert> alerts);
    // 120×120, upright, once per frame while the loupe is set.
    void loupeReady(QImage image);
    // The latest frame, upright, at most 960 px on its longer side, about ten a second.
    void previewReady(QImage image);
    // The answer to findMinimap(): the minimap's quad in normalised raw-frame coordinates, or nothing found.
    void minimapFound(tarvelin::pipeline::FoundMinimap found);
    void minimapNotFound();

private:
    friend class FrameWorker;

    // Called on the worker thread; each posts one call to the GUI thread.
    void postResult(pipeline::FramingStep framing, pipeline::FrameResult result,
                    QList<pipeline::PipelineAlert> alerts);
    void postFound(std::optional<pipeline::FoundMinimap> found);
    void postLoupe(QImage image);
    void postPreview(QImage image);
    void noteHandled() { handled_.fetch_add(1, std::memory_order_acq_rel); }

    // Runs f on the worker thread after every command issued before it.
    template <class F>
    void onWorker(F&& f);

    MediaClock clock_;
    std::unique_ptr<FrameMailbox> mailbox_;
    QThread thread_;
    FrameWorker* worker_ = nullptr;  // lives on thread_, deleted there when it finishes
    std::atomic<std::uint64_t> handled_{0};
};

}  // namespace tarvelin::app

Q_DECLARE_METATYPE(tarvelin::pipeline::FrameResult)
Q_DECLARE_METATYPE(tarvelin::pipeline::PipelineAlert)
Q_DECLARE_METATYPE(tarvelin::pipeline::FramingStep)
Q_DECLARE_METATYPE(tarvelin::pipeline::FoundMinimap)
