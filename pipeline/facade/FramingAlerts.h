#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tarvelin/pipeline/facade/FrameResult.h"
#include "tarvelin/pipeline/framing/MinimapFollower.h"

namespace tarvelin::pipeline {

// What the camera itself has to say while the minimap is followed: that the minimap has been out of view
// for a while, and that it is back. Fed the follower's step of every analysed frame with its media time.
//
//   in view ──(LOST, or SEARCHING after it had been found)──> lost since t0
//   lost, t − t0 >= warnAfterMs, monitoring, not yet said ──> WARNING LOST_TEXT (once per loss)
//   lost ──(a quad again)──> in view; INFO FOUND_AGAIN_TEXT when the warning was given and still monitoring
//
// A loss shorter than warnAfterMs says nothing, and neither does a minimap never found (SEARCHING from the
// start: there is nothing to lose yet). The loss is timed whether or not the user is watching, so watching
// that starts during a long loss hears the warning at once; alerts only go out while monitoring. The
// engine's champion gating does not apply: these are about the camera, not the jungler.
class FramingAlerts {
public:
    static constexpr std::string_view LOST_TEXT = "No veo el minimapa. Revisa la cámara.";
    static constexpr std::string_view FOUND_AGAIN_TEXT = "Minimapa encontrado de nuevo.";

    // warnAfterMs: media time the minimap must stay lost before the warning (FramePipeline::LOST_WARNING_MS).
    explicit FramingAlerts(std::int64_t warnAfterMs) : warnAfterMs_(warnAfterMs) {}

    // Starts afresh, as after the user set the quad: `found` when the follower starts from a quad.
    void reset(bool found);

    // One step at nowMs (a clock that never goes backwards); the alert it raises, if any.
    std::optional<PipelineAlert> update(const FramingStep& step, std::int64_t nowMs, bool monitoring);

private:
    std::int64_t warnAfterMs_;
    bool everFound_ = false;                 // a quad was in use since the last reset
    std::optional<std::int64_t> lostSince_;  // media time of the first step of the current loss
    bool warned_ = false;                    // the current loss was announced
};

}  // namespace tarvelin::pipeline
