#include "veldrin/core/alerts/AlertEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "veldrin/core/map/MapZones.h"

namespace veldrin::core {

namespace {

// a − b clamped to the 64-bit range: the caller's clock may hold any value, and an age must never overflow.
std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    if (b < 0 && a > max + b) {
        return max;
    }
    if (b > 0 && a < min + b) {
        return min;
    }
    return a - b;
}

// The zone a role guards: being in it reads "in the lane" rather than "near the lane".
Zone ownLaneZone(Role role) {
    switch (role) {
        case Role::TOP:
            return Zone::TOP_LANE;
        case Role::MID:
            return Zone::MID_LANE;
        case Role::BOT:
        case Role::SUPPORT:
        case Role::JUNGLE:  // has no lane: its dangers are invasions, worded by zone
            break;
    }
    return Zone::BOT_LANE;
}

}  // namespace

AlertEngine::AlertEngine(AlertSettings settings, const Messages& messages)
    : settings_(std::make_shared<const AlertSettings>(std::move(settings))), messages_(messages) {
    pending_.reserve(10);
}

AlertSettings AlertEngine::settings() const {
    return *settings_.load();
}

void AlertEngine::setSettings(AlertSettings settings) {
    settings_.store(std::make_shared<const AlertSettings>(std::move(settings)));
}

bool AlertEngine::consistent(const Sample& a, const Sample& b) {
    // At least 1 ms, so two samples of the same instant may still differ by JUMP_BASE.
    const auto elapsedMs = std::max<std::int64_t>(saturatingSub(b.t, a.t), 1);
    const double allowed = static_cast<double>(elapsedMs) / 1000.0 * JUMP_PER_SECOND + JUMP_BASE;
    return std::hypot(b.x - a.x, b.y - a.y) <= allowed;
}

std::vector<Alert> AlertEngine::update(std::int64_t nowMs, std::optional<double> x, std::optional<double> y,
                                       std::optional<Side> detectedSide) {
    // One snapshot of the settings for the whole update, taken before locking: the two locks never nest.
    const std::shared_ptr<const AlertSettings> settings = settings_.load();
    std::lock_guard lock(mutex_);
    rebaseClock(nowMs);
    const Frame frame{nowMs, *settings, settings->side.has_value() ? settings->side : detectedSide};

    std::erase_if(pending_,
                  [nowMs](const Sample& p) { return saturatingSub(nowMs, p.t) > CONFIRM_WINDOW_MS; });

    const bool sighting = x.has_value() && y.has_value() && std::isfinite(*x) && std::isfinite(*y);
    if (!sighting) {
        return updateNoSighting(frame);
    }
    const Sample s{nowMs, *x, *y};
    return visible_ ? updateVisible(frame, s) : updateHidden(frame, s);
}

void AlertEngine::rebaseClock(std::int64_t nowMs) {
    if (lastUpdateMs_.has_value() && nowMs < *lastUpdateMs_) {
        // The clock stepped back: move every stored time back by the same step, so that this update sees the
        // same ages as the previous one. Clamping to nowMs keeps every stored time in the past even when the
        // step itself saturates.
        const std::int64_t step = saturatingSub(*lastUpdateMs_, nowMs);
        const auto shift = [step, nowMs](std::int64_t& t) { t = std::min(saturatingSub(t, step), nowMs); };
        for (Sample& p : pending_) {
            shift(p.t);
        }
        for (Sample& p : track_) {
            shift(p.t);
        }
        if (outlier_.has_value()) {
            shift(outlier_->t);
        }
        shift(lastSeenMs_);
        shift(lastZoneAnnounceMs_);
        shift(lastDangerMs_);
    }
    lastUpdateMs_ = nowMs;
}

std::vector<Alert> AlertEngine::updateVisible(const Frame& frame, const Sample& s) {
    if (!track_.empty() && !consistent(track_.back(), s)) {
        if (outlier_.has_value() && consistent(*outlier_, s)) {
            // Two samples agree on the new place: the jungler really moved, the track restarts there.
            track_.clear();
            track_.push_back(*outlier_);
        } else {
            outlier_ = s;  // held back; lastSeenMs is not refreshed by a rejected sample
            return {};
        }
    }

    outlier_.reset();
    track_.push_back(s);
    while (track_.size() >= 3 && saturatingSub(frame.nowMs, track_.front().t) > TRACK_WINDOW_MS) {
        track_.pop_front();
    }
    lastSeenMs_ = frame.nowMs;
    const Zone zone = MapZones::classify(s.x, s.y);
    const bool danger = dangerNow(frame, s);

    std::vector<Alert> alerts;
    if (danger && !inDanger_ && saturatingSub(frame.nowMs, lastDangerMs_) >= DANGER_COOLDOWN_MS) {
        alerts.push_back(dangerAlert(frame, zone));
        lastDangerMs_ = frame.nowMs;
        lastAnnouncedZone_ = zone;
        lastZoneAnnounceMs_ = frame.nowMs;
        lastZone_ = zone;
        inDanger_ = true;
        return alerts;
    }
    if (!danger && frame.settings.role != Role::JUNGLE && gankNow(frame)) {
        const std::string lane = messages_.lane(frame.settings.role);
        alerts.push_back(Alert{AlertKind::GANK, AlertLevel::DANGER, messages_.gank(lane), zone, frame.nowMs});
        lastDangerMs_ = frame.nowMs;
        lastAnnouncedZone_ = zone;
        lastZoneAnnounceMs_ = frame.nowMs;
        lastZone_ = zone;
        inDanger_ = false;
        return alerts;
    }
    // A new zone is announced only once it has held for two accepted samples in a row.
    if (frame.settings.announceZoneChanges && lastAnnouncedZone_ != zone && lastZone_ == zone &&
        saturatingSub(frame.nowMs, lastZoneAnnounceMs_) >= ZONE_COOLDOWN_MS) {
        alerts.push_back(zoneAlert(frame, AlertKind::ZONE_CHANGE, AlertLevel::INFO, zone));
        lastAnnouncedZone_ = zone;
        lastZoneAnnounceMs_ = frame.nowMs;
    }
    lastZone_ = zone;
    inDanger_ = danger;
    return alerts;
}

std::vector<Alert> AlertEngine::updateHidden(const Frame& frame, const Sample& s) {
    pending_.push_back(s);
    for (std::size_t i = 1; i < pending_.size(); ++i) {
        if (!consistent(pending_[i - 1], pending_[i])) {
            pending_.clear();
            pending_.push_back(s);
            break;
        }
    }
    if (pending_.size() < static_cast<std::size_t>(CONFIRM_FRAMES)) {
        return {};
    }

    // Confirmed. An appearance is the first one ever or one after a long enough gap; a flicker is silent.
    const bool appearance = !everSeen_ || saturatingSub(frame.nowMs, lastSeenMs_) >= REAPPEAR_GAP_MS;
    visible_ = true;
    everSeen_ = true;
    missingAnnounced_ = false;
    track_.assign(pending_.begin(), pending_.end());
    pending_.clear();
    lastSeenMs_ = frame.nowMs;

    if (!appearance) {
        inDanger_ = dangerNow(frame, s);
        return {};
    }
    const Zone zone = MapZones::classify(s.x, s.y);
    const bool danger = dangerNow(frame, s);
    inDanger_ = danger;
    lastAnnouncedZone_ = zone;
    lastZoneAnnounceMs_ = frame.nowMs;
    lastZone_ = zone;
    std::vector<Alert> alerts;
    if (danger) {
        lastDangerMs_ = frame.nowMs;  // no cooldown test on a new appearance
        alerts.push_back(dangerAlert(frame, zone));
    } else {
        alerts.push_back(zoneAlert(frame, AlertKind::APPEARED, AlertLevel::WARNING, zone));
    }
    return alerts;
}

std::vector<Alert> AlertEngine::updateNoSighting(const Frame& frame) {
    if (visible_) {
        if (saturatingSub(frame.nowMs, lastSeenMs_) < HIDE_AFTER_MS) {
            return {};  // short gaps keep the jungler visible
        }
        visible_ = false;
        inDanger_ = false;
        outlier_.reset();
    }
    std::vector<Alert> alerts;
    if (everSeen_ && frame.settings.announceMissing && !missingAnnounced_ &&
        saturatingSub(frame.nowMs, lastSeenMs_) >= MISSING_AFTER_MS) {
        missingAnnounced_ = true;
        alerts.push_back(
            Alert{AlertKind::MISSING, AlertLevel::WARNING, messages_.missing(), std::nullopt, frame.nowMs});
    }
    return alerts;
}

bool AlertEngine::dangerNow(const Frame& frame, const Sample& s) const {
    if (frame.settings.role == Role::JUNGLE) {
        // A jungler player is in danger when the enemy jungler is in the player's own jungle.
        return frame.side.has_value() && MapZones::isOwnJungle(MapZones::classify(s.x, s.y), *frame.side);
    }
    const std::optional<double> d = MapZones::distanceToLane(s.x, s.y, frame.settings.role);
    return d.has_value() && *d <= frame.settings.dangerRadius;
}

bool AlertEngine::gankNow(const Frame& frame) const {
    if (track_.size() < 3) {
        return false;
    }
    // Compare the newest sample with the newest one at least APPROACH_WINDOW_MS older: only that one.
    const Sample& newest = track_.back();
    const auto older = std::find_if(track_.rbegin(), track_.rend(), [&newest](const Sample& o) {
        return saturatingSub(newest.t, o.t) >= APPROACH_WINDOW_MS;
    });
    if (older == track_.rend()) {
        return false;
    }
    const Role role = frame.settings.role;
    const std::optional<double> dNew = MapZones::distanceToLane(newest.x, newest.y, role);
    const std::optional<double> dOld = MapZones::distanceToLane(older->x, older->y, role);
    return dNew.has_value() && dOld.has_value() && *dNew <= frame.settings.approachRadius &&
           *dOld - *dNew >= APPROACH_MIN_DELTA &&
           saturatingSub(frame.nowMs, lastDangerMs_) >= DANGER_COOLDOWN_MS;
}

Alert AlertEngine::dangerAlert(const Frame& frame, Zone zone) const {
    const Role role = frame.settings.role;
    if (role == Role::JUNGLE) {
        return Alert{AlertKind::INVADE, AlertLevel::DANGER,
                     messages_.invade(messages_.zone(zone, frame.side)), zone, frame.nowMs};
    }
    const std::string lane = messages_.lane(role);
    std::string text = zone == ownLaneZone(role) ? messages_.inLane(lane) : messages_.nearLane(lane);
    return Alert{AlertKind::DANGER, AlertLevel::DANGER, std::move(text), zone, frame.nowMs};
}

Alert AlertEngine::zoneAlert(const Frame& frame, AlertKind kind, AlertLevel level, Zone zone) const {
    return Alert{kind, level, messages_.appeared(messages_.zone(zone, frame.side)), zone, frame.nowMs};
}

JunglerStatus AlertEngine::status() const {
    std::lock_guard lock(mutex_);
    JunglerStatus status;
    status.visible = visible_;
    if (!track_.empty()) {
        const Sample& last = track_.back();
        status.x = last.x;
        status.y = last.y;
        status.zone = MapZones::classify(last.x, last.y);
    }
    if (everSeen_) {
        status.lastSeenMs = lastSeenMs_;
    }
    return status;
}

void AlertEngine::reset() {
    std::lock_guard lock(mutex_);
    clearState();
}

void AlertEngine::clearState() {
    pending_.clear();
    track_.clear();
    outlier_.reset();
    lastSeenMs_ = NEVER_MS;
    lastAnnouncedZone_.reset();
    lastZoneAnnounceMs_ = NEVER_MS;
    lastZone_.reset();
    lastDangerMs_ = NEVER_MS;
    visible_ = false;
    everSeen_ = false;
    inDanger_ = false;
    missingAnnounced_ = false;
    lastUpdateMs_.reset();
}

}  // namespace veldrin::core
