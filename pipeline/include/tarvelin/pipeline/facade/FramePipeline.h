#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarvelin/pipeline/facade/FrameResult.h"
#include "tarvelin/pipeline/facade/FrameThrottle.h"
#include "tarvelin/pipeline/framing/MinimapFollower.h"
#include "tarvelin/pipeline/planes/FramePlanes.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "veldrin/core/facade/EngineFrame.h"
#include "veldrin/core/facade/TarvelinEngine.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::pipeline {

// Everything one analysed frame yields.
struct PipelineOutput {
    FrameResult result;  // for the overlay and the status line
    // Only while monitoring: the camera's (kind FRAMING, following only) first, then the engine's when a
    // champion is set.
    std::vector<PipelineAlert> alerts;
    veldrin::core::EngineFrame engineFrame;  // the engine's own record, for tools (scores, alert kinds)
    // Where the minimap was found: with following off, FOUND at the configured quad. While it is searched
    // for or lost nothing is analysed (analysed false, result and engineFrame empty) and the alerts are the
    // camera's own (kind FRAMING).
    FramingStep framing;
    bool analysed = true;
};

// The per-frame loop of the app without its threading: one camera frame and the user's quad in, at most
// five analyses per second of media time, the engine's result out.
//
//   frame (BGRA, any stride) -> throttle (0.2 s of media time) -> [following: MinimapFollower on the raw
//     frame -> its quad, or no analysis while searching or lost] -> quad.upright(rotation) -> Rectifier
//     -> size×size BGRA -> ImageConditioner (when enhancement is on) -> processBgra(engine, bytes,
//     mediaTimeMs) -> FrameResult + gated alerts
//
// A frame in its camera or decoder layout (FramePlanes: planar YUV, NV12, packed 4:2:2, packed RGB) takes
// the same path; a YUV frame is rectified plane by plane and only the size×size square is converted to BGRA.
//
// The object owns the process's single TarvelinEngine and is not thread-safe: the app's frame worker (or a
// tool) makes every call from one thread. Apart from the analysis and the result records the frame path
// allocates nothing once the quad and frame size are steady (the rectifier's buffers are reused).
class FramePipeline {
public:
    FramePipeline();
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // Engine settings (the key/value form), the quad in normalised raw-frame coordinates and the rotation
    // the frames arrive with (0, 90, 180, 270 clockwise from upright). The follower starts afresh from the
    // quad; without one it searches the whole frame from the next analysed frame (with following off the
    // quad in use stays as it was). Fails with "Rotación no soportada: " + degrees before anything changes.
    void configure(const std::map<std::string, std::string>& settings, const std::optional<FrameQuad>& quad,
                   std::int32_t rotationDegrees);

    // Camera-image enhancement (ImageConditioner), on from the start: every square the engine gets is
    // conditioned first, minimap pictures included, and the portrait is sharpened before it becomes the
    // champion's template. Turning it off gives the engine the rectified bytes as they are (a clean minimap
    // picture keeps its exact analysis). A change rebuilds the template of a champion already set, which
    // starts its alert history afresh.
    void setEnhancement(bool on);
    bool enhancement() const { return enhancement_; }

    // The enemy jungler's portrait as width×height BGRA bytes (premultiplied, as decoded for display).
    // On failure (bad dimensions, short buffer) the engine keeps its previous champion and so does this.
    void setChampion(const std::string& championId, std::span<const std::uint8_t> bgra, std::int32_t width,
                     std::int32_t height);
    void clearChampion();

    // Following the minimap (off until turned on): every analysed frame first checks that the minimap is
    // still where the quad says, follows a small move, and searches the whole frame once a second after a
    // large move or a loss; the analysis uses the followed quad. While the minimap is searched for or lost
    // nothing is rectified and the engine is not called (the output's analysed is false). Lost for
    // LOST_WARNING_MS of media time, the alerts say so once ("No veo el minimapa. Revisa la cámara.",
    // WARNING, kind FRAMING), and found again after that, "Minimapa encontrado de nuevo." (INFO, FRAMING);
    // these go out while monitoring, with or without a champion, ahead of the engine's alerts of the same
    // frame. configure() sets the quad the follower starts from. Turning following on starts the follower
    // afresh from that quad; turning it off goes back to that quad, as if following had never been on (the
    // quad in use stays when configure() gave none).
    static constexpr std::int64_t LOST_WARNING_MS = 3000;
    void setFollowing(bool on);
    bool following() const { return following_; }

    // Alerts are handed on only while monitoring. Turning monitoring on from off resets the engine's alert
    // and side state so every watch starts clean; turning it off, or on again, resets nothing.
    void setMonitoring(bool on);

    // Would a frame at this media time be analysed? Lets a caller skip decoding frames that would be dropped.
    bool isDue(std::int64_t mediaTimeMs) const { return throttle_.isDue(mediaTimeMs); }

    // One camera frame: width×height BGRA pixels, rows rowStride bytes apart. Absent when the throttle drops
    // it or its quad cannot be rectified (the frame still used up the interval); while following, a frame in
    // which the minimap is searched for or lost gives an output that is not analysed. mediaTimeMs is the
    // frame's time on a clock that never goes backwards; it is also the engine's nowMs. Fails with
    // std::invalid_argument for impossible dimensions or a buffer too short for them, before the throttle.
    std::optional<PipelineOutput> processFrame(std::span<const std::uint8_t> bgra, std::int32_t width,
                                               std::int32_t height, std::int32_t rowStride,
                                               std::int64_t mediaTimeMs);

    // One camera or decoder frame as it arrives, in any PixelLayout; same throttle, quad, result and alert
    // gating as processFrame. A YUV frame is never converted whole: its luma is rectified exactly as
    // processFrame rectifies a BGRA picture (same corners, 16-pixel rule, warp and resampling, byte for
    // byte), its chroma is sampled for each pixel of the square through the same homography, each chroma
    // sample read as the colour of its 2×2 (4:2:0) or 2×1 (4:2:2) block as the platform's conversion reads
    // it, and only the size×size square is converted to BGRA (BT.601, limited range, in the arithmetic of
    // OpenCV's conversions). So the engine sees what processFrame would show it after converting the whole
    // frame, within rounding and the chroma's resampling. Packed RGB layouts give exactly the bytes
    // processFrame gives (RGBA put in BGRA order, BGRX made opaque). Fails with std::invalid_argument
    // (checkFramePlanes) before the throttle.
    std::optional<PipelineOutput> processPlanes(const FramePlanes& frame, std::int64_t mediaTimeMs);

    // A minimap picture instead of a camera frame (no quad): an image of the engine's size goes in as it is,
    // any other size is resampled to it with the core's own warp, exactly as the analyser would (then
    // conditioned when enhancement is on). Same throttle, result and alert gating as processFrame.
    std::optional<PipelineOutput> processMinimap(const veldrin::core::RgbImage& minimap,
                                                 std::int64_t mediaTimeMs);

    // The square the engine analysed last (its own frame buffer, packed 0xAARRGGBB, size·size entries).
    std::span<const std::int32_t> lastMinimap() { return engine_.pixels(); }
    std::int32_t size() const { return engine_.size(); }

    // The quad in use: the configured one, or the followed one while following.
    const FrameQuad& quad() const { return quad_; }
    std::int32_t rotation() const { return rotation_; }
    bool monitoring() const { return monitoring_; }
    bool hasChampion() const { return portrait_.has_value(); }

private:
    std::optional<PipelineOutput> analyse(const FramePlanes& frame, std::int64_t mediaTimeMs);
    PipelineOutput finish(veldrin::core::EngineFrame frame, std::int64_t nowMs) const;
    // The portrait to the engine as its template, sharpened when enhancement is on.
    void giveChampion(const std::string& championId, std::span<const std::uint8_t> bgra, std::int32_t width,
                      std::int32_t height);

    // The champion as last given, so that a change of enhancement can rebuild its template.
    struct Portrait {
        std::string championId;
        std::vector<std::uint8_t> bgra;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    veldrin::core::TarvelinEngine engine_;
    FrameThrottle throttle_;
    // The rectifier, the square it writes and the conditioner (OpenCV's pictures), and the camera's alerts:
    // defined in the source file so that this header, which the app includes, carries no OpenCV.
    struct Stages;
    std::unique_ptr<Stages> stages_;
    MinimapFollower follower_;
    std::optional<Portrait> portrait_;
    bool enhancement_ = true;
    std::optional<FrameQuad> configuredQuad_;    // as configure() gave it; the follower's start
    FrameQuad quad_ = FrameQuad::defaultQuad();  // in use: the configured one, or the followed one
    std::int32_t rotation_ = 0;
    bool monitoring_ = false;
    bool following_ = false;
};

}  // namespace tarvelin::pipeline
