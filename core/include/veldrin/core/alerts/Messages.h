#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "veldrin/core/map/MapEnums.h"

namespace veldrin::core {

// The wording of everything the system says about the jungler. Sentences are built by joining fixed pieces
// with a zone text (from `zone`) or a lane text (from `lane`); nothing is formatted from numbers.
//
// Implementations must be pure (same inputs, same text) and must not call back into the alert engine, which
// calls them while holding its lock.
class Messages {
public:
    virtual ~Messages() = default;

    // The text of a zone, worded for the player's side when it is known.
    virtual std::string zone(Zone zone, std::optional<Side> side) const = 0;
    // The text of the lane a role plays in.
    virtual std::string lane(Role role) const = 0;
    // The jungler appeared in the zone (also used for zone changes).
    virtual std::string appeared(std::string_view zone) const = 0;
    // The jungler is in the lane.
    virtual std::string inLane(std::string_view lane) const = 0;
    // The jungler is near the lane.
    virtual std::string nearLane(std::string_view lane) const = 0;
    // The jungler is coming to the lane.
    virtual std::string gank(std::string_view lane) const = 0;
    // The jungler is invading, in the zone.
    virtual std::string invade(std::string_view zone) const = 0;
    // The jungler has disappeared.
    virtual std::string missing() const = 0;
    // Display label of a role.
    virtual std::string roleLabel(Role role) const = 0;
    // Display label of a side choice (absent = automatic).
    virtual std::string sideLabel(std::optional<Side> side) const = 0;
};

// The Spanish wording the system speaks and shows. Stateless: the shared instance serves every engine.
class SpanishMessages final : public Messages {
public:
    static const SpanishMessages& instance();

    std::string zone(Zone zone, std::optional<Side> side) const override;
    std::string lane(Role role) const override;
    std::string appeared(std::string_view zone) const override;
    std::string inLane(std::string_view lane) const override;
    std::string nearLane(std::string_view lane) const override;
    std::string gank(std::string_view lane) const override;
    std::string invade(std::string_view zone) const override;
    std::string missing() const override;
    std::string roleLabel(Role role) const override;
    std::string sideLabel(std::optional<Side> side) const override;
};

}  // namespace veldrin::core
