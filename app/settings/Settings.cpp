/*
 * Loads every user choice from QSettings at construction and writes each change straight back.
 * readAll fills the fields, uses the default for any key that is missing or does not parse, and
 * records unparsable choice keys in unread_. The setters share helpers (setChoice, setSwitch,
 * setOptionalText) that compare with the current field, write and sync, then emit the property's
 * own signal followed by changed(). Zoom and the quad have their own setters that first normalise
 * or screen the value.
 */
#include "settings/Settings.h"

#include <cmath>

#include "settings/StoredValue.h"

namespace tarvelin::app {

namespace {

// Keys in the settings file; the quad is stored under "quadSensor", not under its property name.
const QString KEY_CHAMPION_ID = QStringLiteral("championId");
const QString KEY_CHAMPION_NAME = QStringLiteral("championName");
const QString KEY_ROLE = QStringLiteral("role");
const QString KEY_SIDE = QStringLiteral("side");
const QString KEY_SENSITIVITY = QStringLiteral("sensitivity");
const QString KEY_VOICE = QStringLiteral("voice");
const QString KEY_SOUNDS = QStringLiteral("sounds");
const QString KEY_VIBRATE = QStringLiteral("vibrate");
const QString KEY_ANNOUNCE_ZONE_CHANGES = QStringLiteral("announceZoneChanges");
const QString KEY_ANNOUNCE_MISSING = QStringLiteral("announceMissing");
const QString KEY_ENHANCE_IMAGE = QStringLiteral("enhanceImage");
const QString KEY_FOLLOW_MINIMAP = QStringLiteral("followMinimap");
const QString KEY_QUAD = QStringLiteral("quadSensor");
const QString KEY_ZOOM = QStringLiteral("zoom");

// Zoom factors below 1 (and non-finite ones) mean nothing to a camera; they read and store as 1.
double usableZoom(double zoom) {
    // Examples: 0.5, NaN and infinity all give 1, while 1.5 stays 1.5.
    return std::isfinite(zoom) && zoom >= 1.0 ? zoom : Settings::DEFAULT_ZOOM;
}

// A corner that is not a finite number places the minimap nowhere; such a quad is never stored.
bool isFinite(const pipeline::FrameQuad& quad) {
    for (const pipeline::Point& p : quad.corners()) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    return true;
}

// engineMap's values are std::string; toStdString yields UTF-8.
std::string utf8(const QString& text) {
    return text.toStdString();
}

const char* switchText(bool on) {
    return on ? "true" : "false";
}

}  // namespace

// The initialiser list builds store_ before readAll runs, which reading from it needs.
Settings::Settings(QObject* parent)
    : QObject(parent), store_(QStringLiteral("Tarvelin"), QStringLiteral("Tarvelin")) {
    readAll();
}

Settings::Settings(const QString& iniPath, QObject* parent)
    : QObject(parent), store_(iniPath, QSettings::IniFormat) {
    readAll();
}

void Settings::readAll() {
    // A damaged file yields whatever lines QSettings could read; every other key takes its default.
    championId_ = stored::readText(store_.value(KEY_CHAMPION_ID)).value_or(QString());
    championName_ = stored::readText(store_.value(KEY_CHAMPION_NAME)).value_or(QString());
    // Choices go through readChoice, which also marks an unparsable stored text in unread_; the
    // switches, zoom and texts fall back to their default with no mark.
    role_ = readChoice(KEY_ROLE, roleFromText, DEFAULT_ROLE);
    side_ = readChoice(KEY_SIDE, sideChoiceFromText, DEFAULT_SIDE);
    sensitivity_ = readChoice(KEY_SENSITIVITY, sensitivityFromText, DEFAULT_SENSITIVITY);
    voice_ = stored::readBool(store_.value(KEY_VOICE)).value_or(true);
    sounds_ = stored::readBool(store_.value(KEY_SOUNDS)).value_or(true);
    vibrate_ = stored::readBool(store_.value(KEY_VIBRATE)).value_or(true);
    announceZoneChanges_ = stored::readBool(store_.value(KEY_ANNOUNCE_ZONE_CHANGES)).value_or(true);
    announceMissing_ = stored::readBool(store_.value(KEY_ANNOUNCE_MISSING)).value_or(false);
    enhanceImage_ = stored::readBool(store_.value(KEY_ENHANCE_IMAGE)).value_or(true);
    // A stored zoom of 0.3 is used as 1 here, but the file keeps 0.3 until setZoom writes another
    // value.
    zoom_ = usableZoom(stored::readDouble(store_.value(KEY_ZOOM)).value_or(DEFAULT_ZOOM));
    followMinimap_ = stored::readBool(store_.value(KEY_FOLLOW_MINIMAP)).value_or(true);
    // quadStored_ is false both when the key is missing and when it does not parse, so both cases
    // look like a first start.
    const std::optional<pipeline::FrameQuad> quad = stored::readQuad(store_.value(KEY_QUAD));
    quad_ = quad.value_or(pipeline::FrameQuad::defaultQuad());
    quadStored_ = quad.has_value();
}

void Settings::write(const QString& key, const QVariant& value) {
    // Syncing after every write leaves the file up to date once each setter returns, at the cost
    // of one file write per change.
    store_.setValue(key, value);
    store_.sync();
}

void Settings::remove(const QString& key) {
    store_.remove(key);
    store_.sync();
}

std::optional<QString> Settings::championIdValue() const {
    // An empty id means no champion, so callers get nullopt instead of an empty string.
    if (championId_.isEmpty()) {
        return std::nullopt;
    }
    return championId_;
}

template <class E>
E Settings::readChoice(const QString& key, std::optional<E> (*fromText)(const QString&), E fallback) {
    // A missing key simply reads as the fallback and is not marked unread, so later setting the
    // default writes nothing.
    if (!store_.contains(key)) {
        return fallback;
    }
    const std::optional<QString> text = stored::readText(store_.value(key));
    // A value that is not text and a text that is no option both end here; a role "JUNGLA" marks
    // "role" in unread_ and reads as MID.
    const std::optional<E> value = text ? fromText(*text) : std::nullopt;
    if (!value) {
        unread_.insert(key);
        return fallback;
    }
    return *value;
}

template <class E>
void Settings::setChoice(E& field, E value, const QString& key, void (Settings::*notify)()) {
    // Trace: the file holds "JUNGLA" and role_ is MID; setRole(MID) finds no change, but the key
    // is unread, so it writes MID's text over it, clears the mark and emits nothing.
    const bool changedValue = field != value;
    if (!changedValue && !unread_.contains(key)) {
        return;
    }
    unread_.remove(key);
    field = value;
    const std::string_view text = textOf(value);
    write(key, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (changedValue) {
        Q_EMIT(this->*notify)();
        Q_EMIT changed();
    }
}

void Settings::setSwitch(bool& field, bool value, const QString& key, void (Settings::*notify)()) {
    // Switches have no unread handling: setting the current value returns here and writes nothing,
    // whatever the file holds.
    if (field == value) {
        return;
    }
    field = value;
    write(key, value);
    Q_EMIT(this->*notify)();
    Q_EMIT changed();
}

void Settings::setChampionId(const QString& id) {
    setOptionalText(championId_, id, KEY_CHAMPION_ID, &Settings::championIdChanged);
}

void Settings::setChampionName(const QString& name) {
    setOptionalText(championName_, name, KEY_CHAMPION_NAME, &Settings::championNameChanged);
}

// An empty text means absent: its key is removed rather than stored empty.
void Settings::setOptionalText(QString& field, const QString& value, const QString& key,
                               void (Settings::*notify)()) {
    // Clearing an already empty id returns here, so a missing key is not removed again and nothing
    // is emitted.
    if (field == value) {
        return;
    }
    field = value;
    if (value.isEmpty()) {
        remove(key);
    } else {
        write(key, value);
    }
    Q_EMIT(this->*notify)();
    Q_EMIT changed();
}

void Settings::setRole(Role role) {
    setChoice(role_, role, KEY_ROLE, &Settings::roleChanged);
}
void Settings::setSide(SideChoice side) {
    setChoice(side_, side, KEY_SIDE, &Settings::sideChanged);
}
void Settings::setSensitivity(Sensitivity sensitivity) {
    setChoice(sensitivity_, sensitivity, KEY_SENSITIVITY, &Settings::sensitivityChanged);
}

void Settings::setRoleValue(int value) {
    // A number roleFromValue rejects is dropped silently, with no write and no signal; the side
    // and sensitivity setters below do the same.
    if (const std::optional<Role> role = roleFromValue(value)) {
        setRole(*role);
    }
}
void Settings::setSideValue(int value) {
    if (const std::optional<SideChoice> side = sideChoiceFromValue(value)) {
        setSide(*side);
    }
}
void Settings::setSensitivityValue(int value) {
    if (const std::optional<Sensitivity> sensitivity = sensitivityFromValue(value)) {
        setSensitivity(*sensitivity);
    }
}

void Settings::setVoice(bool on) {
    setSwitch(voice_, on, KEY_VOICE, &Settings::voiceChanged);
}
void Settings::setSounds(bool on) {
    setSwitch(sounds_, on, KEY_SOUNDS, &Settings::soundsChanged);
}
void Settings::setVibrate(bool on) {
    setSwitch(vibrate_, on, KEY_VIBRATE, &Settings::vibrateChanged);
}
void Settings::setAnnounceZoneChanges(bool on) {
    setSwitch(announceZoneChanges_, on, KEY_ANNOUNCE_ZONE_CHANGES, &Settings::announceZoneChangesChanged);
}
void Settings::setAnnounceMissing(bool on) {
    setSwitch(announceMissing_, on, KEY_ANNOUNCE_MISSING, &Settings::announceMissingChanged);
}

void Settings::setEnhanceImage(bool on) {
    setSwitch(enhanceImage_, on, KEY_ENHANCE_IMAGE, &Settings::enhanceImageChanged);
}

void Settings::setFollowMinimap(bool on) {
    setSwitch(followMinimap_, on, KEY_FOLLOW_MINIMAP, &Settings::followMinimapChanged);
}

void Settings::setZoom(double zoom) {
    const double value = usableZoom(zoom);
    // Compared after normalising: with zoom_ at 1, setZoom(0.2) becomes 1 and changes, writes and
    // emits nothing.
    if (value == zoom_) {
        return;
    }
    zoom_ = value;
    write(KEY_ZOOM, value);
    Q_EMIT zoomChanged();
    Q_EMIT changed();
}

QString Settings::testAlertText() const {
    return testAlertTextForRole(role_);
}

QVariantList Settings::roles() const {
    return Option::toVariantList(Option::roles());
}
QVariantList Settings::sides() const {
    return Option::toVariantList(Option::sides());
}
QVariantList Settings::sensitivities() const {
    return Option::toVariantList(Option::sensitivities());
}

void Settings::setQuad(const pipeline::FrameQuad& quad) {
    // An equal quad is still written when none is stored yet, so resetQuad on a first start saves
    // the default quad and sets quadStored_ without emitting quadChanged.
    if ((quad == quad_ && quadStored_) || !isFinite(quad)) {
        return;
    }
    const bool changedValue = quad != quad_;
    quad_ = quad;
    quadStored_ = true;
    write(KEY_QUAD, QString::fromStdString(quad.serialized()));
    if (changedValue) {
        Q_EMIT quadChanged();
        Q_EMIT changed();
    }
}

QVariantList Settings::quadCorners() const {
    QVariantList corners;
    for (const pipeline::Point& p : quad_.corners()) {
        corners.append(QPointF(p.x, p.y));
    }
    return corners;
}

void Settings::setCorner(int index, QPointF p) {
    // Works on a copy, so setQuad can compare it with quad_ and reject a non-finite corner without
    // touching the current quad.
    pipeline::FrameQuad quad = quad_;
    const pipeline::Point corner{p.x(), p.y()};
    switch (index) {
        case 0:
            quad.tl = corner;
            break;
        case 1:
            quad.tr = corner;
            break;
        case 2:
            quad.br = corner;
            break;
        case 3:
            quad.bl = corner;
            break;
        default:
            return;
    }
    setQuad(quad);
}

void Settings::resetQuad() {
    setQuad(pipeline::FrameQuad::defaultQuad());
}

std::map<std::string, std::string> Settings::engineMap() const {
    // The engine gets the three choices and five switches; enhanceImage, followMinimap, zoom and
    // the quad stay in the app.
    std::map<std::string, std::string> map{
        {"role", std::string(textOf(role_))},
        {"side", std::string(textOf(side_))},
        {"sensitivity", std::string(textOf(sensitivity_))},
        {"voice", switchText(voice_)},
        {"sounds", switchText(sounds_)},
        {"vibrate", switchText(vibrate_)},
        {"announceZoneChanges", switchText(announceZoneChanges_)},
        {"announceMissing", switchText(announceMissing_)},
    };
    // Empty texts are left out rather than sent as empty strings, so the map simply has no
    // champion keys.
    if (!championId_.isEmpty()) {
        map.emplace("championId", utf8(championId_));
    }
    if (!championName_.isEmpty()) {
        map.emplace("championName", utf8(championName_));
    }
    return map;
}

}  // namespace tarvelin::app
