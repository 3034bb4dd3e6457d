#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "veldrin/core/alerts/Alert.h"
#include "veldrin/core/alerts/Messages.h"
#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/detail/AtomicSharedPtr.h"
#include "veldrin/core/map/MapEnums.h"

namespace veldrin::core {

// Turns the stream of per-frame jungler positions into a few spoken alerts.
//
// Each analysed frame brings the jungler's position (minimap fractions) or nothing. A sighting must be
// confirmed by two consistent samples; while visible, a single sample that jumps too far is held back as an
// outlier and only accepted when the next one agrees with it. Accepted samples form a short track, from which
// the engine decides whether to announce an appearance, a zone change, danger near the player's lane, a gank
// (closing in on the lane), an invasion of the player's jungle, or a disappearance. Cooldowns keep it quiet;
// one update yields at most one alert.
//
//   HIDDEN  --CONFIRM_FRAMES consistent samples within CONFIRM_WINDOW_MS-->  VISIBLE
//           (APPEARED, or DANGER/INVADE if already dangerous, when first ever or REAPPEAR_GAP_MS after the
//           last sighting; silent otherwise)
//   VISIBLE --no sighting for HIDE_AFTER_MS-->  HIDDEN
//   VISIBLE, accepted sample:  DANGER | INVADE | GANK | ZONE_CHANGE | nothing
//   VISIBLE, jump:             held as the outlier, nothing (the next sample may confirm the move)
//   HIDDEN, no sighting:       MISSING once, MISSING_AFTER_MS after the last accepted sighting
//
// Threads: update, status and reset hold the engine's own lock for their whole run; the settings are
// published whole and may be replaced from any thread, each update taking one snapshot of them before it
// locks (so the two locks never nest). `messages` is called under the lock and must not call back into the
// engine.
//
// Time is the caller's monotonic clock in ms. Should it ever step backwards, the engine treats the step as no
// time having passed: every stored time is moved back by the same amount, so ages, cooldowns and the track's
// order stay as they were. A NaN or infinite coordinate is a frame without a usable sighting.
class AlertEngine {
public:
    // Consistent samples needed to confirm a sighting: two, so a single misdetection never speaks.
    static constexpr std::int32_t CONFIRM_FRAMES = 2;
    // Unconfirmed samples older than this (ms) are dropped.
    static constexpr std::int64_t CONFIRM_WINDOW_MS = 1500;
    // A visible jungler with no sighting for this long (ms) becomes hidden.
    static constexpr std::int64_t HIDE_AFTER_MS = 1500;
    // A confirmation after a gap at least this long (ms) since the last accepted sighting is a new
    // appearance.
    static constexpr std::int64_t REAPPEAR_GAP_MS = 4000;
    // No accepted sighting for at least this long (ms) announces MISSING (once per absence).
    static constexpr std::int64_t MISSING_AFTER_MS = 10000;
    // Minimum time (ms) between zone announcements.
    static constexpr std::int64_t ZONE_COOLDOWN_MS = 8000;
    // Minimum time (ms) between danger, invade and gank announcements (one shared cooldown).
    static constexpr std::int64_t DANGER_COOLDOWN_MS = 12000;
    // Track samples older than this (ms) are trimmed, keeping at least two.
    static constexpr std::int64_t TRACK_WINDOW_MS = 4000;
    // How far back (ms) the gank test looks for the sample to compare with.
    static constexpr std::int64_t APPROACH_WINDOW_MS = 1000;
    // How much closer to the lane (minimap fractions) the jungler must have come for a gank.
    static constexpr double APPROACH_MIN_DELTA = 0.05;
    // Allowed movement between two samples: JUMP_BASE (fractions) plus JUMP_PER_SECOND (fractions per second)
    // for the time between them (at least 1 ms); 0.31 for one second.
    static constexpr double JUMP_BASE = 0.06;
    static constexpr double JUMP_PER_SECOND = 0.25;

    // `messages` must outlive the engine.
    AlertEngine(AlertSettings settings, const Messages& messages);
    AlertEngine(const AlertEngine&) = delete;
    AlertEngine& operator=(const AlertEngine&) = delete;

    AlertSettings settings() const;
    // Takes effect from the next update; tracking state is kept.
    void setSettings(AlertSettings settings);

    // One analysed frame: the time (ms, non-decreasing), the jungler's position if found (a sighting only
    // when both coordinates are present and finite) and the side estimated from the minimap. Returns no alert
    // or one.
    std::vector<Alert> update(std::int64_t nowMs, std::optional<double> x, std::optional<double> y,
                              std::optional<Side> detectedSide);

    // Whether the jungler is visible, its last known position and zone (kept after it hides) and when it was
    // last seen (absent until a sighting has been confirmed).
    JunglerStatus status() const;

    // Forgets everything the engine has seen and announced; keeps the settings and the wording.
    void reset();

private:
    // One jungler position: when (ms) and where (minimap fractions).
    struct Sample {
        std::int64_t t = 0;
        double x = 0.0;
        double y = 0.0;

        static constexpr std::string_view RECORD_NAME = "Sample";
        static constexpr std::array<std::string_view, 3> FIELD_NAMES{"t", "x", "y"};
        auto fields() const { return std::tie(t, x, y); }
    };

    // What one update works with: its settings snapshot and the side to word zones and judge invasions by.
    struct Frame {
        std::int64_t nowMs;
        const AlertSettings& settings;
        std::optional<Side> side;
    };

    // Initial value of every "time of the last event" field, so that every cooldown has passed at start.
    static constexpr std::int64_t NEVER_MS = -1'000'000'000'000;

    static bool consistent(const Sample& a, const Sample& b);

    void rebaseClock(std::int64_t nowMs);
    std::vector<Alert> updateVisible(const Frame& frame, const Sample& s);
    std::vector<Alert> updateHidden(const Frame& frame, const Sample& s);
    std::vector<Alert> updateNoSighting(const Frame& frame);
    bool dangerNow(const Frame& frame, const Sample& s) const;
    bool gankNow(const Frame& frame) const;
    Alert dangerAlert(const Frame& frame, Zone zone) const;
    Alert zoneAlert(const Frame& frame, AlertKind kind, AlertLevel level, Zone zone) const;
    void clearState();

    detail::AtomicSharedPtr<AlertSettings>
        settings_;  // published whole; read once per update, before the lock
    const Messages& messages_;

    mutable std::mutex mutex_;                    // guards everything below
    std::vector<Sample> pending_;                 // samples seen while hidden, not yet confirmed
    std::deque<Sample> track_;                    // accepted samples, oldest first
    std::optional<Sample> outlier_;               // the last sample rejected as a jump while visible
    std::int64_t lastSeenMs_ = NEVER_MS;          // time of the last accepted sighting
    std::optional<Zone> lastAnnouncedZone_;       // zone of the last appearance, zone, danger or gank alert
    std::int64_t lastZoneAnnounceMs_ = NEVER_MS;  // time of that announcement
    std::optional<Zone> lastZone_;                // zone of the previous accepted sample
    std::int64_t lastDangerMs_ = NEVER_MS;        // time of the last danger, invade or gank alert
    bool visible_ = false;                        // currently considered on the map
    bool everSeen_ = false;                       // a sighting was confirmed since start or reset
    bool inDanger_ = false;                       // the last evaluated position was dangerous
    bool missingAnnounced_ = false;               // MISSING was announced for the current absence
    std::optional<std::int64_t>
        lastUpdateMs_;  // time of the previous update, to notice a clock stepping back
};

}  // namespace veldrin::core
