/*
 * Builds the setup screen's pickers and converts the settings between enumerations, stored text
 * and picker numbers, on top of the core's enumerations and Spanish message table. Each picker
 * list is built once, on its first call. Role and side labels come from the core's messages, while
 * sensitivity labels are fixed here, and toVariantList turns any list into the value/label maps
 * QML reads. Text conversions go through the core's name tables; SideChoice::AUTO is handled here
 * because the core has no side for it. Number conversions search the same arrays the pickers
 * iterate, so a number is accepted only when it is one of the enumeration's values.
 */
#include "settings/SettingsOption.h"

#include <array>

#include <QVariantMap>

#include "veldrin/core/alerts/Messages.h"

namespace tarvelin::app {

namespace core = veldrin::core;

namespace {

// The one name the core has no table for: a side left to the engine.
constexpr std::string_view AUTO_TEXT = "AUTO";

// The core hands back UTF-8 std::strings, and QString::fromStdString decodes them as UTF-8, so
// accented Spanish labels keep their letters.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Every core-provided label and test alert here comes from the Spanish table, which matches the
// fixed Spanish sensitivity labels below.
const core::Messages& messages() {
    return core::SpanishMessages::instance();
}

// Maps the user's choice to a core side. AUTO has no core side and yields nullopt, which sideLabel
// receives as is and textOf turns into AUTO_TEXT.
std::optional<core::Side> fixedSide(SideChoice side) {
    switch (side) {
        case SideChoice::BLUE:
            return core::Side::BLUE;
        case SideChoice::RED:
            return core::Side::RED;
        // Listing AUTO keeps the switch covering every enumerator; the break falls through to the
        // nullopt return.
        case SideChoice::AUTO:
            break;
    }
    return std::nullopt;
}

// Linear search for the enumerator whose integer value equals `value`, so only members of `all`
// come back and a number outside them gives nullopt instead of a cast to a value with no
// enumerator. With ALL_SIDE_CHOICES, 2 gives RED and 3 gives nullopt.
template <class E, std::size_t N>
std::optional<E> fromValue(const std::array<E, N>& all, int value) {
    for (const E e : all) {
        if (static_cast<int>(e) == value) {
            return e;
        }
    }
    return std::nullopt;
}

// The order here is both the side picker's order (AUTO first) and the set sideChoiceFromValue
// accepts; as declared, AUTO, BLUE and RED are 0, 1 and 2.
constexpr std::array<SideChoice, 3> ALL_SIDE_CHOICES{SideChoice::AUTO, SideChoice::BLUE, SideChoice::RED};

}  // namespace

const QList<SettingsOption>& SettingsOption::roles() {
    // Function-local static, so the lambda runs once on the first call, and later calls return the
    // same list without rebuilding labels.
    static const QList<SettingsOption> options = [] {
        QList<SettingsOption> list;
        for (const Role role : core::ALL_ROLES) {
            // The option value is the role's enumeration integer, the number roleFromValue turns
            // back into a role.
            list.append({static_cast<int>(role), fromUtf8(messages().roleLabel(role))});
        }
        return list;
    }();
    return options;
}

const QList<SettingsOption>& SettingsOption::sides() {
    static const QList<SettingsOption> options = [] {
        QList<SettingsOption> list;
        for (const SideChoice side : ALL_SIDE_CHOICES) {
            // For AUTO the message table is asked for the label of no fixed side.
            list.append({static_cast<int>(side), fromUtf8(messages().sideLabel(fixedSide(side)))});
        }
        return list;
    }();
    return options;
}

const QList<SettingsOption>& SettingsOption::sensitivities() {
    // Fixed Spanish labels, not message-table entries, ordered from LOW to HIGH.
    static const QList<SettingsOption> options{
        {static_cast<int>(Sensitivity::LOW), QStringLiteral("Baja (menos falsas alarmas)")},
        {static_cast<int>(Sensitivity::NORMAL), QStringLiteral("Normal")},
        {static_cast<int>(Sensitivity::HIGH), QStringLiteral("Alta (detecta más)")},
    };
    return options;
}

// Each option becomes a map with an int "value" and a string "label"; reserving the known count
// avoids regrowth while appending.
QVariantList SettingsOption::toVariantList(const QList<SettingsOption>& options) {
    QVariantList list;
    list.reserve(options.size());
    for (const SettingsOption& option : options) {
        list.append(
            QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
    }
    return list;
}

std::string_view textOf(Role role) {
    return core::name(role);
}

// BLUE and RED use the core's side names, while AUTO, which the core cannot name, gets AUTO_TEXT.
std::string_view textOf(SideChoice side) {
    const std::optional<core::Side> fixed = fixedSide(side);
    return fixed ? core::name(*fixed) : AUTO_TEXT;
}

std::string_view textOf(Sensitivity sensitivity) {
    return core::name(sensitivity);
}

std::optional<Role> roleFromText(const QString& text) {
    return core::roleFromName(text.toStdString());
}

// AUTO_TEXT is tested first because the core's side table has no entry for it; the comparison is
// exact, so lowercase "auto" is rejected.
std::optional<SideChoice> sideChoiceFromText(const QString& text) {
    const std::string utf8 = text.toStdString();
    if (utf8 == AUTO_TEXT) {
        return SideChoice::AUTO;
    }
    const std::optional<core::Side> side = core::sideFromName(utf8);
    if (!side) {
        return std::nullopt;
    }
    // Any core side other than BLUE maps to RED.
    return *side == core::Side::BLUE ? SideChoice::BLUE : SideChoice::RED;
}

std::optional<Sensitivity> sensitivityFromText(const QString& text) {
    return core::sensitivityFromName(text.toStdString());
}

std::optional<Role> roleFromValue(int value) {
    return fromValue(core::ALL_ROLES, value);
}

std::optional<SideChoice> sideChoiceFromValue(int value) {
    return fromValue(ALL_SIDE_CHOICES, value);
}

std::optional<Sensitivity> sensitivityFromValue(int value) {
    return fromValue(core::ALL_SENSITIVITIES, value);
}

// Builds the sample from the same message functions the engine's alerts use. A jungler has no
// lane, so it gets an invade alert for the blue top jungle with BLUE passed as the player's own
// side; every other role gets a gank alert on its lane.
QString testAlertTextForRole(Role role) {
    if (role == Role::JUNGLE) {
        const std::optional<core::Side> mine = core::Side::BLUE;
        return fromUtf8(messages().invade(messages().zone(core::Zone::JUNGLE_BLUE_TOP, mine)));
    }
    return fromUtf8(messages().gank(messages().lane(role)));
}

}  // namespace tarvelin::app
