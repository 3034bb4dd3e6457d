/*
 * Runs the minimap search on request and stores the quad it finds in the settings. It keeps the
 * corners shown from the processor's framing steps while watching. Quads the follower moves are
 * written to the settings at most once per QUAD_WRITE_INTERVAL_MS. busy_ gates the search, so
 * results arrive only for a search frame() started. When watching ends, a pending followed quad is
 * flushed and the corners cleared.
 */
#include "model/MinimapFraming.h"

#include <QPointF>

#include "frames/FrameProcessor.h"
#include "settings/Settings.h"
#include "watch/WatchController.h"

namespace tarvelin::app {

MinimapFraming::MinimapFraming(Settings& settings, FrameProcessor& processor, WatchController& watch,
                               QObject* parent)
    : QObject(parent), settings_(settings), processor_(processor), watch_(watch) {
    writeLater_.setSingleShot(true);
    connect(&writeLater_, &QTimer::timeout, this, &MinimapFraming::flush);

    connect(&processor_, &FrameProcessor::minimapFound, this, &MinimapFraming::found);
    connect(&processor_, &FrameProcessor::minimapNotFound, this, &MinimapFraming::notFound);
    connect(&processor_, &FrameProcessor::framed, this, &MinimapFraming::framed);
    connect(&processor_, &FrameProcessor::previewReady, this, &MinimapFraming::firstFrame);
    // A quad placed by hand answers the last search that found nothing.
    connect(&settings_, &Settings::quadChanged, this, [this] { setMessage({}); });
    connect(&watch_, &WatchController::watchingChanged, this, [this] {
        if (!watch_.watching()) {
            flush();
            setInUse(std::nullopt);
        }
    });
    connect(&watch_, &WatchController::stateChanged, this, [this] {
        if (!watch_.monitorOpen()) {
            setMessage({});
        }
    });
}

void MinimapFraming::frame() {
    // Only one search at a time; a second request while busy is dropped.
    if (busy_) {
        return;
    }
    setMessage({});
    setBusy(true);
    processor_.findMinimap();
}

void MinimapFraming::found(const pipeline::FoundMinimap& minimap) {
    // A result with no search running is ignored; a found quad goes straight into the settings,
    // which also clears the message through quadChanged.
    if (!busy_) {
        return;
    }
    setBusy(false);
    settings_.setQuad(minimap.quad);
}

void MinimapFraming::notFound() {
    if (!busy_) {
        return;
    }
    setBusy(false);
    setMessage(QString::fromUtf8(NOT_FOUND_TEXT));
}

QVariantList MinimapFraming::corners() const {
    QVariantList corners;
    if (inUse_.has_value()) {
        for (const pipeline::Point& p : inUse_->corners()) {
            corners.append(QPointF(p.x, p.y));
        }
    }
    return corners;
}

void MinimapFraming::framed(const pipeline::FramingStep& step) {
    if (!watch_.watching()) {
        return;
    }
    if (step.quad.has_value()) {
        setInUse(step.quad);
    }
    if (!step.moved || !step.quad.has_value()) {
        return;
    }
    followed_ = step.quad;
    if (writeLater_.isActive()) {
        return;  // the newest quad goes with the write already planned
    }
    // The first write is immediate. Otherwise a move inside the interval is deferred: were the
    // interval 1000 ms and the last write 300 ms ago, the timer would fire in 700 ms and write
    // whatever quad is newest by then.
    const qint64 since = lastWrite_.isValid() ? lastWrite_.elapsed() : QUAD_WRITE_INTERVAL_MS;
    if (since >= QUAD_WRITE_INTERVAL_MS) {
        flush();
    } else {
        writeLater_.start(static_cast<int>(QUAD_WRITE_INTERVAL_MS - since));
    }
}

void MinimapFraming::flush() {
    writeLater_.stop();
    if (!followed_.has_value()) {
        return;
    }
    const pipeline::FrameQuad quad = *followed_;
    // The followed quad is consumed, so a later flush with no new move writes nothing; the
    // interval restarts from this write.
    followed_.reset();
    lastWrite_.start();
    settings_.setQuad(quad);
}

void MinimapFraming::firstFrame() {
    const WatchController::State state = watch_.state();
    const bool cameraOn =
        state == WatchController::State::FRAMING || state == WatchController::State::WATCHING;
    // Searches by itself at most once per object, and only with the camera on and no quad stored
    // yet.
    if (framedByItself_ || settings_.quadStored() || !cameraOn) {
        return;
    }
    framedByItself_ = true;
    frame();
}

void MinimapFraming::setInUse(std::optional<pipeline::FrameQuad> quad) {
    // Each setter emits only on a real change, so repeated steps with the same quad redraw
    // nothing.
    if (quad == inUse_) {
        return;
    }
    inUse_ = quad;
    Q_EMIT cornersChanged();
}

void MinimapFraming::setBusy(bool busy) {
    if (busy == busy_) {
        return;
    }
    busy_ = busy;
    Q_EMIT busyChanged();
}

void MinimapFraming::setMessage(const QString& text) {
    if (text == message_) {
        return;
    }
    message_ = text;
    Q_EMIT messageChanged();
}

}  // namespace tarvelin::app
