#pragma once

#include <cstdint>
#include <optional>

#include "tarvelin/synth/MinimapScene.h"
#include "veldrin/core/geometry/Point.h"

namespace tarvelin::synth {

// What the demo's minimap shows at each moment: the player is on the blue side (bottom left) and plays mid;
// the enemy (red rings) holds the top-right half with its towers; allies (blue rings) hold the other half.
// The enemy jungler follows a scripted round that makes the alert engine speak (times of the round; what a
// mid player hears, with missing-jungler announcements on, when watching from the round's start):
//
//    0 s    its top jungle, farming                    -> appears (0.2 s)
//    6 s    walks to the top river                     -> zone change (11 s)
//   17 s    dashes at the mid lane (a gank)            -> gank (17.8 s)
//   19.5 s  fights on the mid lane                     -> zone change once the cooldown allows (25.8 s)
//   25 s    falls back to its bottom jungle, and at
//   31 s    into the fog for 14 s                      -> missing (40.8 s)
//   45 s    shows up in the player's bottom jungle     -> appears (for a jungler player: an invasion)
//   58 s    walks up towards the mid lane              -> danger near the lane (58.8 s)
//   64 s    bottom river, then its own jungle          -> zone change (66.8 s)
//   68 s    into the fog until the round restarts at 76 s
//
// The phone that films it has two mishaps a round, so that a new user sees (and hears) the minimap followed
// and lost:
//
//    8 s    the phone is knocked: the minimap jumps by tens of pixels in the frame and stays there (the
//           round after, it is knocked back), and the alerts go on
//   69 s    a hand covers the lens for 5 s (the jungler is in the fog, no alert is due): the minimap is
//           lost (the warning at about 72 s) and found again once the hand is gone (about 74–75 s)
//
// Positions are fractions of the minimap side (origin top-left, y down); times are ms since the demo
// started, and the script repeats every LOOP_MS.
struct DemoScript {
    static constexpr std::int64_t LOOP_MS = 76'000;
    // Background texture of the map.
    static constexpr std::uint32_t MAP_SEED = 11;
    // The jungler's face: the portrait the demo catalogue offers.
    static constexpr std::uint32_t JUNGLER_SEED = 4242;

    // The camera's mishaps, in ms of the round.
    static constexpr std::int64_t BUMP_MS = 8'000;
    static constexpr std::int64_t COVER_FROM_MS = 69'000;
    static constexpr std::int64_t COVER_MS = 5'000;

    // The phone films from its second place (after the bump) at `ms`: from BUMP_MS of even rounds to
    // BUMP_MS of the next round, so that it never moves at a round's restart.
    static bool bumped(std::int64_t ms);
    // A hand covers the lens at `ms`.
    static bool lensCovered(std::int64_t ms);

    // Where the jungler is, or absent while it walks in the fog.
    static std::optional<veldrin::core::Point> junglerAt(std::int64_t ms);

    // Every icon and red mark at that moment, for a minimap of `size` px (ring radius 13 px at 320).
    // The jungler is the first icon when it is drawn.
    static MinimapScene sceneAt(std::int64_t ms, std::int32_t size = 320);
};

}  // namespace tarvelin::synth
