/*
 * Keeps one minimap quad across frames. While FOUND or FOLLOWING, each frame refits near the held
 * quad. A failed refit drops to LOST and searches at once. Otherwise full searches run at most
 * every SEARCH_INTERVAL_MS.
 */
#include "tarvelin/pipeline/framing/MinimapFollower.h"

#include <algorithm>
#include <cmath>

namespace tarvelin::pipeline {

namespace {

// The largest distance a corner moved, in frame pixels.
double largestMove(const FrameQuad& from, const FrameQuad& to, std::int32_t width, std::int32_t height) {
    const auto a = from.corners();
    const auto b = to.corners();
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Corners are stored as shares of the frame, so each axis is scaled back first. For
        // example, a 0.01 shift at width 1920 is 19.2 px.
        largest = std::max(largest, std::hypot((b[i].x - a[i].x) * width, (b[i].y - a[i].y) * height));
    }
    return largest;
}

}  // namespace

std::string_view name(FramingState state) {
    const auto index = static_cast<std::size_t>(state);
    // A value outside the name table reads as "?".
    return index < FRAMING_STATE_NAMES.size() ? FRAMING_STATE_NAMES[index] : std::string_view("?");
}

MinimapFollower::MinimapFollower(std::optional<FrameQuad> start) {
    reset(start);
}

void MinimapFollower::reset(std::optional<FrameQuad> start) {
    quad_ = start;
    // A given start counts as held, so the first follow() refits instead of searching.
    state_ = start ? FramingState::FOUND : FramingState::SEARCHING;
    lastSearchMs_.reset();
    lastMoveMs_.reset();
}

FramingStep MinimapFollower::follow(const FramePlanes& frame, std::int64_t mediaTimeMs) {
    checkFramePlanes(frame);
    const bool held = state_ == FramingState::FOUND || state_ == FramingState::FOLLOWING;
    if (held) {
        if (const auto refitted = finder_.refit(frame, *quad_)) {
            // Moves up to HOLD_PIXELS keep the old quad, so small jitter never shifts it.
            const bool moved = largestMove(*quad_, refitted->quad, frame.width, frame.height) > HOLD_PIXELS;
            if (moved) {
                quad_ = refitted->quad;
                lastMoveMs_ = mediaTimeMs;
            }
            // The state stays FOLLOWING until FOLLOW_HOLD_MS pass without a move, then returns to
            // FOUND.
            const bool recentlyMoved = lastMoveMs_ && mediaTimeMs - *lastMoveMs_ < FOLLOW_HOLD_MS;
            state_ = recentlyMoved ? FramingState::FOLLOWING : FramingState::FOUND;
            return {state_, quad_, moved};
        }
        state_ = FramingState::LOST;
        // The search below runs at once: a bump is usually found again in the same frame.
        lastSearchMs_.reset();
    }
    // With no search yet, or after a loss, the search is due at once.
    const bool searchDue = !lastSearchMs_ || mediaTimeMs - *lastSearchMs_ >= SEARCH_INTERVAL_MS;
    if (searchDue) {
        lastSearchMs_ = mediaTimeMs;
        if (const auto found = finder_.find(frame)) {
            quad_ = found->quad;
            lastMoveMs_ = mediaTimeMs;
            state_ = FramingState::FOLLOWING;
            return {state_, quad_, true};
        }
    }
    // A search that is not due, or that finds nothing, returns no quad and keeps the state.
    return {state_, std::nullopt, false};
}

}  // namespace tarvelin::pipeline
