#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace tarvelin::app {

// One entry of a setup picker: `id` is the text stored and sent to the engine, `label` the Spanish text
// shown. An option is identified by its id.
struct SettingsOption {
    QString id;
    QString label;

    friend bool operator==(const SettingsOption& a, const SettingsOption& b) { return a.id == b.id; }

    // The player's role, in the order the picker shows them.
    static const QList<SettingsOption>& roles();
    // The map side, "AUTO" first (the engine estimates it).
    static const QList<SettingsOption>& sides();
    // The jungler-match sensitivity, from fewest to most detections.
    static const QList<SettingsOption>& sensitivities();

    // QML form of a list: a QVariantMap {"id", "label"} per option.
    static QVariantList toVariantList(const QList<SettingsOption>& options);
};

// The sample alert the setup screen's test button plays for a role (any unknown role speaks of mid).
QString testAlertTextForRole(const QString& role);

}  // namespace tarvelin::app
