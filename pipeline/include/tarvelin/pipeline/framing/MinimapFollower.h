#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/pipeline/planes/FramePlanes.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::pipeline {

// Where the follower stands with the minimap.
//   SEARCHING  no quad yet: a full search runs every SEARCH_INTERVAL_MS
//   FOUND      the minimap is where the quad says
//   FOLLOWING  the minimap moved a little and the quad moved with it (within FOLLOW_HOLD_MS)
//   LOST       the minimap was there and is not any more: a full search runs every SEARCH_INTERVAL_MS
enum class FramingState : std::uint8_t { SEARCHING, FOUND, FOLLOWING, LOST };

inline constexpr std::array<std::string_view, 4> FRAMING_STATE_NAMES{"SEARCHING", "FOUND", "FOLLOWING",
                                                                     "LOST"};
std::string_view name(FramingState state);

// What one step of the follower gives.
struct FramingStep {
    FramingState state = FramingState::SEARCHING;
    std::optional<FrameQuad> quad;  // the quad to analyse this frame with; absent while searching or lost
    bool moved = false;             // this step moved the quad (a re-fit or a search found it elsewhere)
};

// Keeps the minimap's quad on the minimap while the camera moves: on every analysed frame a quick re-fit
// near the last quad (a fraction of a millisecond); a re-fit that moves no corner more than HOLD_PIXELS
// keeps the quad as it was (so a still camera analyses every frame through the same quad); a larger one
// follows. When the re-fit fails (a large move, a hand over the lens) the minimap is lost, and a full search
// runs at most once every SEARCH_INTERVAL_MS of media time until it is found again.
class MinimapFollower {
public:
    static constexpr std::int64_t SEARCH_INTERVAL_MS = 1000;
    static constexpr std::int64_t FOLLOW_HOLD_MS = 1000;
    static constexpr double HOLD_PIXELS = 0.75;

    // Starts FOUND at `start` (the user's or a finder's quad), or SEARCHING without one.
    explicit MinimapFollower(std::optional<FrameQuad> start = std::nullopt);

    // Starts afresh, as the constructor does.
    void reset(std::optional<FrameQuad> start);

    // One analysed frame at mediaTimeMs (a clock that never goes backwards). Fails with
    // std::invalid_argument for a frame that fails checkFramePlanes.
    FramingStep follow(const FramePlanes& frame, std::int64_t mediaTimeMs);

    FramingState state() const { return state_; }
    const std::optional<FrameQuad>& quad() const { return quad_; }

private:
    MinimapFinder finder_;
    FramingState state_ = FramingState::SEARCHING;
    std::optional<FrameQuad> quad_;
    std::optional<std::int64_t> lastSearchMs_;
    std::optional<std::int64_t> lastMoveMs_;
};

}  // namespace tarvelin::pipeline
