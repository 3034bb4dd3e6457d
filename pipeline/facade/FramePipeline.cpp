/*
 * Runs each camera frame or ready-made minimap through the stages that feed the engine. Frames are
 * first throttled. While following is on, the framing follower then finds the minimap quad. The
 * quad is rectified into the engine's square, optionally sharpened, and handed to the engine.
 * `finish` then wraps the engine's result with gated alerts and the framing state. The kept
 * portrait lets toggling enhancement re-send the champion icon in the matching form. Changing the
 * configuration or following restarts the follower and the framing alerts from the configured
 * quad.
 */
#include "tarvelin/pipeline/facade/FramePipeline.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <utility>

#include <opencv2/core.hpp>

#include "facade/FramingAlerts.h"
#include "rectification/PlanarRectifier.h"
#include "tarvelin/pipeline/conditioning/ImageConditioner.h"
#include "veldrin/core/geometry/FrameRotation.h"
#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/geometry/Warp.h"

namespace tarvelin::pipeline {

namespace {

void checkFrame(std::size_t bytes, std::int32_t width, std::int32_t height, std::int32_t rowStride) {
    // The last row needs only 4·width bytes, not a full stride. Example: width 100, height 2 and
    // stride 512 need 512 + 400 = 912 bytes.
    const bool shapeOk = width >= 1 && height >= 1 && static_cast<std::int64_t>(rowStride) >= 4LL * width;
    const bool bytesOk = shapeOk && static_cast<std::uint64_t>(bytes) >=
                                        static_cast<std::uint64_t>(rowStride) * (height - 1) + 4ULL * width;
    if (!bytesOk) {
        throw std::invalid_argument("Cuadro BGRA inválido: " + std::to_string(width) + "x" +
                                    std::to_string(height) + ", " + std::to_string(rowStride) +
                                    " bytes por fila, " + std::to_string(bytes) + " bytes");
    }
}

}  // namespace

// What the path keeps from frame to frame beyond the header: the OpenCV stages and the camera's alerts.
struct FramePipeline::Stages {
    PlanarRectifier rectifier;
    cv::Mat square;  // the rectified size×size BGRA minimap, reused frame to frame
    ImageConditioner conditioner;
    FramingAlerts framingAlerts{LOST_WARNING_MS};
};

FramePipeline::FramePipeline() : stages_(std::make_unique<Stages>()) {}
FramePipeline::~FramePipeline() = default;

void FramePipeline::configure(const std::map<std::string, std::string>& settings,
                              const std::optional<FrameQuad>& quad, std::int32_t rotationDegrees) {
    [[maybe_unused]] const veldrin::core::FrameRotation check(1, 1,
                                                              rotationDegrees);  // fails before any change
    engine_.configure(settings);
    // Without a configured quad, `quad_` keeps its previous value and rectification goes on using
    // it.
    configuredQuad_ = quad;
    if (quad) {
        quad_ = *quad;
    }
    rotation_ = rotationDegrees;
    follower_.reset(quad);
    stages_->framingAlerts.reset(quad.has_value());
}

void FramePipeline::setEnhancement(bool on) {
    // An unchanged setting returns early, so the engine is not sent the same icon again.
    if (on == enhancement_) {
        return;
    }
    enhancement_ = on;
    // Re-sends the stored unsharpened original, so the engine's icon switches between its raw and
    // sharpened forms with the setting.
    if (portrait_) {
        giveChampion(portrait_->championId, portrait_->bgra, portrait_->width, portrait_->height);
    }
}

void FramePipeline::setChampion(const std::string& championId, std::span<const std::uint8_t> bgra,
                                std::int32_t width, std::int32_t height) {
    giveChampion(championId, bgra, width, height);  // checks the portrait before anything changes
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The original bytes are stored, not the sharpened ones, so a later toggle always starts from
    // the unprocessed portrait.
    portrait_ =
        Portrait{championId, std::vector<std::uint8_t>(bgra.begin(), bgra.begin() + bytes), width, height};
}

void FramePipeline::giveChampion(const std::string& championId, std::span<const std::uint8_t> bgra,
                                 std::int32_t width, std::int32_t height) {
    if (enhancement_) {
        const std::vector<std::uint8_t> sharpened = ImageConditioner::conditionPortrait(bgra, width, height);
        veldrin::core::setChampionIconBgra(engine_, championId, sharpened, width, height);
    } else {
        veldrin::core::setChampionIconBgra(engine_, championId, bgra, width, height);
    }
}

void FramePipeline::clearChampion() {
    engine_.clearChampion();
    // With no stored portrait, `setEnhancement` has nothing to re-send.
    portrait_.reset();
}

void FramePipeline::setFollowing(bool on) {
    if (on == following_) {
        return;
    }
    following_ = on;
    // Turning following on or off restarts framing from the configured quad. When none is
    // configured, `quad_` keeps its last value.
    follower_.reset(configuredQuad_);
    stages_->framingAlerts.reset(configuredQuad_.has_value());
    if (configuredQuad_) {
        quad_ = *configuredQuad_;
    }
}

void FramePipeline::setMonitoring(bool on) {
    if (on && !monitoring_) {
        // The engine resets only when monitoring goes from off to on; turning it on again while
        // already on keeps the engine's state.
        engine_.reset();
    }
    monitoring_ = on;
}

std::optional<PipelineOutput> FramePipeline::processFrame(std::span<const std::uint8_t> bgra,
                                                          std::int32_t width, std::int32_t height,
                                                          std::int32_t rowStride, std::int64_t mediaTimeMs) {
    // The caller's buffer is wrapped as a single-plane BGRA view without being copied.
    checkFrame(bgra.size(), width, height, rowStride);
    FramePlanes frame;
    frame.layout = PixelLayout::BGRA;
    frame.width = width;
    frame.height = height;
    frame.planes[0] = bgra;
    frame.strides[0] = rowStride;
    return analyse(frame, mediaTimeMs);
}

std::optional<PipelineOutput> FramePipeline::processPlanes(const FramePlanes& frame,
                                                           std::int64_t mediaTimeMs) {
    checkFramePlanes(frame);
    return analyse(frame, mediaTimeMs);
}

std::optional<PipelineOutput> FramePipeline::analyse(const FramePlanes& frame, std::int64_t mediaTimeMs) {
    // Frames the throttle rejects are dropped before any other stage runs.
    if (!throttle_.admit(mediaTimeMs)) {
        return std::nullopt;
    }
    std::optional<FramingStep> step;
    std::optional<PipelineAlert> framingAlert;
    if (following_) {
        step = follower_.follow(frame, mediaTimeMs);
        // Framing alerts are updated on every admitted frame while following, whether or not a
        // quad was found.
        framingAlert = stages_->framingAlerts.update(*step, mediaTimeMs, monitoring_);
        if (step->quad) {
            quad_ = *step->quad;
        } else {
            // No minimap in view: nothing to rectify, and the engine must not see this picture at all.
            PipelineOutput output;
            output.analysed = false;
            output.framing = std::move(*step);
            if (framingAlert) {
                output.alerts.push_back(std::move(*framingAlert));
            }
            return output;
        }
    }
    cv::Mat& square = stages_->square;
    // The quad is turned upright for the configured rotation first. A quad the rectifier rejects,
    // for example one too small or degenerate, drops the frame with no output.
    if (!stages_->rectifier.rectify(frame, quad_.upright(rotation_), engine_.size(), square)) {
        return std::nullopt;
    }
    if (enhancement_) {
        stages_->conditioner.conditionSquare(square);
    }
    // The rectifier creates `square` as a fresh size×size buffer, so its bytes are one contiguous
    // block.
    const std::span<const std::uint8_t> bytes(square.data, square.total() * square.elemSize());
    PipelineOutput output = finish(veldrin::core::processBgra(engine_, bytes, mediaTimeMs), mediaTimeMs);
    if (step) {
        output.framing = std::move(*step);
    }
    if (framingAlert) {
        // The framing alert is placed ahead of the engine's alerts.
        output.alerts.insert(output.alerts.begin(), std::move(*framingAlert));
    }
    return output;
}

std::optional<PipelineOutput> FramePipeline::processMinimap(const veldrin::core::RgbImage& minimap,
                                                            std::int64_t mediaTimeMs) {
    if (!throttle_.admit(mediaTimeMs)) {
        return std::nullopt;
    }
    const std::int32_t size = engine_.size();
    const std::span<std::int32_t> pixels = engine_.pixels();
    if (minimap.width() == size && minimap.height() == size) {
        const std::span<const std::int32_t> source = minimap.pixels();
        // Only as many pixels as the engine's buffer holds are copied.
        std::copy(source.begin(), source.begin() + pixels.size(), pixels.begin());
    } else {
        // Resampled straight into the engine's buffer: the warp overwrites a reused image of the right size.
        veldrin::core::RgbImage target(size, size, pixels);
        veldrin::core::Warp::toSquare(
            minimap, veldrin::core::Quad::rect(0, 0, minimap.width(), minimap.height()), size, &target);
    }
    if (enhancement_) {
        // The engine's 0xAARRGGBB pixels are blue, green, red, alpha bytes in memory on a little-endian
        // machine: the BGRA picture the conditioner works on, in place.
        static_assert(std::endian::native == std::endian::little, "BGRA byte view of ARGB pixels");
        cv::Mat bytes(size, size, CV_8UC4, static_cast<void*>(pixels.data()));
        stages_->conditioner.conditionSquare(bytes);
    }
    // Minimap input never updates framing, so `finish` reports the current `quad_` as found.
    return finish(engine_.processPixels(mediaTimeMs), mediaTimeMs);
}

PipelineOutput FramePipeline::finish(veldrin::core::EngineFrame frame, std::int64_t nowMs) const {
    PipelineOutput output;
    output.result = makeFrameResult(frame, nowMs);
    output.alerts = gateAlerts(frame, monitoring_, hasChampion());
    output.engineFrame = std::move(frame);
    // `finish` always reports FOUND with the current quad. When following, `analyse` replaces this
    // with the follower's own step.
    output.framing = {FramingState::FOUND, quad_, false};
    return output;
}

}  // namespace tarvelin::pipeline
