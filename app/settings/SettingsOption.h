#pragma once

#include <optional>
#include <string_view>

#include <QList>
#include <QString>
#include <QVariantList>

#include "veldrin/core/analysis/Sensitivity.h"
#include "veldrin/core/map/MapEnums.h"

namespace tarvelin::app {

using Role = veldrin::core::Role;
using Sensitivity = veldrin::core::Sensitivity;

// The side the user chose: AUTO lets the engine estimate it.
enum class SideChoice { AUTO, BLUE, RED };

// One entry of a setup picker: `value` is the choice's enumeration value (the number QML compares), `label`
// the Spanish text shown.
struct SettingsOption {
    int value = 0;
    QString label;

    friend bool operator==(const SettingsOption& a, const SettingsOption& b) { return a.value == b.value; }

    // The player's role, in the order the picker shows them.
    static const QList<SettingsOption>& roles();
    // The map side, AUTO first (the engine estimates it).
    static const QList<SettingsOption>& sides();
    // The jungler-match sensitivity, from fewest to most detections.
    static const QList<SettingsOption>& sensitivities();

    // QML form of a list: a QVariantMap {"value", "label"} per option.
    static QVariantList toVariantList(const QList<SettingsOption>& options);
};

// The settings' text form: what the settings file stores and the engine's configuration reads ("MID",
// "AUTO", "NORMAL"). Reading is exact; any other text is absent.
std::string_view textOf(Role role);
std::string_view textOf(SideChoice side);
std::string_view textOf(Sensitivity sensitivity);
std::optional<Role> roleFromText(const QString& text);
std::optional<SideChoice> sideChoiceFromText(const QString& text);
std::optional<Sensitivity> sensitivityFromText(const QString& text);

// The value an option number stands for; absent for a number that is no option.
std::optional<Role> roleFromValue(int value);
std::optional<SideChoice> sideChoiceFromValue(int value);
std::optional<Sensitivity> sensitivityFromValue(int value);

// The sample alert the setup screen's test button plays for a role: the sentence the engine itself says
// when the jungler comes to that role's lane (for the jungler, when the enemy invades its top jungle).
QString testAlertTextForRole(Role role);

}  // namespace tarvelin::app
