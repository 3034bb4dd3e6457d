/*
 * Turns the follower's steps into at most one lost warning per loss and one found-again note,
 * timing each loss from its first lost step.
 */
#include "facade/FramingAlerts.h"

#include <string>
#include <utility>

namespace tarvelin::pipeline {

void FramingAlerts::reset(bool found) {
    everFound_ = found;
    lostSince_.reset();
    warned_ = false;
}

std::optional<PipelineAlert> FramingAlerts::update(const FramingStep& step, std::int64_t nowMs,
                                                   bool monitoring) {
    if (step.quad) {
        everFound_ = true;
        lostSince_.reset();
        // Clearing warned_ lets the next loss warn again, and the found-again note goes out only
        // after a warning.
        const bool wasWarned = std::exchange(warned_, false);
        if (wasWarned && monitoring) {
            return PipelineAlert{AlertLevel::INFO, std::string(FOUND_AGAIN_TEXT), AlertKind::FRAMING};
        }
        return std::nullopt;
    }
    const bool lost =
        step.state == FramingState::LOST || (step.state == FramingState::SEARCHING && everFound_);
    if (!lost) {
        return std::nullopt;
    }
    // Only the first lost step sets the start, so with warnAfterMs 3000 and a loss from 10000 the
    // warning comes at 13000.
    if (!lostSince_) {
        lostSince_ = nowMs;
    }
    if (!warned_ && monitoring && nowMs - *lostSince_ >= warnAfterMs_) {
        warned_ = true;
        return PipelineAlert{AlertLevel::WARNING, std::string(LOST_TEXT), AlertKind::FRAMING};
    }
    return std::nullopt;
}

}  // namespace tarvelin::pipeline
