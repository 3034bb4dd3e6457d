#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/pipeline/framing/MinimapFollower.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::app {

class FrameProcessor;
class Settings;
class WatchController;

// The user's quad as the camera sees the minimap: "Encuadrar" on the camera screen, the screen framing the
// minimap by itself on a first start, and the quad kept where following moved it while watching.
//
//   frame():  idle ─▶ busy (the processor searches the next frame on its worker)
//                       ├─ found      ─▶ the quad stored as the user's (as a drag would), handles on it
//                       └─ not found  ─▶ `message` says so; the quad stays as it was
//   first start: no quad stored yet, the camera screen open and a first frame arrived ─▶ frame(), once
//   following moved the quad ─▶ stored at once, or at the end of QUAD_WRITE_INTERVAL_MS after the last write
//     (the newest quad wins), and at once when watching stops, so the settings file is written about once a
//     second at most and the handles show the quad in use when framing again
//
// GUI thread only.
class MinimapFraming : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The Spanish text of the last search that found nothing; empty otherwise.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // While watching, the corners (tl, tr, br, bl, normalised) of the quad the latest frame was analysed
    // through, which following may have moved ahead of the stored one; empty otherwise.
    Q_PROPERTY(QVariantList corners READ corners NOTIFY cornersChanged)

public:
    static constexpr int QUAD_WRITE_INTERVAL_MS = 1000;
    static constexpr const char* NOT_FOUND_TEXT =
        "No encuentro el minimapa. Apunta la cámara al minimapa y prueba otra vez.";

    MinimapFraming(Settings& settings, FrameProcessor& processor, WatchController& watch,
                   QObject* parent = nullptr);

    bool busy() const { return busy_; }
    QString message() const { return message_; }
    QVariantList corners() const;

    // "Encuadrar": searches the next camera frame for the minimap. Ignored while a search is under way.
    Q_INVOKABLE void frame();

    // Stores a followed quad still waiting.
    void flush();

Q_SIGNALS:
    void busyChanged();
    void messageChanged();
    void cornersChanged();

private:
    void found(const pipeline::FoundMinimap& minimap);
    void notFound();
    void framed(const pipeline::FramingStep& step);
    void firstFrame();
    void setBusy(bool busy);
    void setMessage(const QString& text);
    void setInUse(std::optional<pipeline::FrameQuad> quad);

    Settings& settings_;
    FrameProcessor& processor_;
    WatchController& watch_;
    bool busy_ = false;
    QString message_;
    // The screen frames by itself at most once a run, and only while no quad is stored.
    bool framedByItself_ = false;
    std::optional<pipeline::FrameQuad> followed_;  // a followed quad not stored yet
    std::optional<pipeline::FrameQuad> inUse_;     // the quad of the latest frame while watching
    QElapsedTimer lastWrite_;
    QTimer writeLater_;
};

}  // namespace tarvelin::app
