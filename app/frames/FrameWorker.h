#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "veldrin/core/geometry/Point.h"

namespace tarvelin::app {

class FrameMailbox;
class FrameProcessor;

// The frame processor's half on the worker thread: it owns the frame pipeline (and with it the engine) and
// all per-frame state. Every member function runs on the worker thread, called through queued invocations in
// the order the processor issued them; results go back to the processor on the GUI thread as posted calls.
//
// No exception leaves this object: a command the pipeline refuses keeps the previous state, a frame that
// throws is skipped, and each kind of failure is logged once.
class FrameWorker : public QObject {
    Q_OBJECT

public:
    // At most one preview per this many ms of media time: about ten a second for the frame view.
    static constexpr std::int64_t PREVIEW_INTERVAL_MS = 90;
    // Longer side of the preview image, px.
    static constexpr std::int32_t PREVIEW_MAX_SIDE = 960;

    FrameWorker(FrameMailbox& mailbox, FrameProcessor& processor);

    void configure(const std::map<std::string, std::string>& settings, const pipeline::FrameQuad& quad);
    void setRotation(std::int32_t degrees);
    void setChampion(const std::string& id, const QByteArray& bgra, std::int32_t width, std::int32_t height);
    void clearChampion();
    void setMonitoring(bool on);
    void setEnhancement(bool on);
    void setFollowing(bool on);
    void setLoupe(std::optional<veldrin::core::Point> centre);
    // The next frame handled is searched for the minimap, once; the answer is posted to the processor.
    void findMinimap();

    // Takes the waiting frame (if any) out of the mailbox and handles it: loupe, preview, analysis.
    void drain();

private:
    void handle(const QVideoFrame& frame, std::int64_t mediaTimeMs);
    void apply(const std::map<std::string, std::string>& settings, const pipeline::FrameQuad& quad,
               std::int32_t rotation);
    void warnOnce(bool& warned, const char* what, const char* detail);
    // The pipeline follows the minimap while the user wants it and is watching: while framing, the quad is
    // the user's own, and a re-fit must not pull the handles away from a corner being fine-tuned.
    void applyFollowing();

    FrameMailbox& mailbox_;
    FrameProcessor& processor_;
    pipeline::FramePipeline pipeline_;
    pipeline::MinimapFinder finder_;  // "Encuadrar": a full search of one frame on request
    bool findPending_ = false;
    bool followingWanted_ = false;
    bool monitoring_ = false;
    std::map<std::string, std::string> settings_;
    std::optional<veldrin::core::Point> loupe_;
    std::optional<std::int64_t> lastPreviewMs_;
    cv::Mat loupeImage_;    // reused 120×120 BGRA
    cv::Mat previewImage_;  // reused downscaled BGRA

    bool warnedConfigure_ = false;
    bool warnedChampion_ = false;
    bool warnedFrame_ = false;
    bool warnedLoupe_ = false;
    bool warnedPreview_ = false;
    bool warnedFind_ = false;
};

}  // namespace tarvelin::app
