#include "settings/SettingsOption.h"

#include <QVariantMap>

namespace tarvelin::app {

const QList<SettingsOption>& SettingsOption::roles() {
    static const QList<SettingsOption> options{
        {QStringLiteral("TOP"), QStringLiteral("Top")},
        {QStringLiteral("JUNGLE"), QStringLiteral("Jungla")},
        {QStringLiteral("MID"), QStringLiteral("Mid")},
        {QStringLiteral("BOT"), QStringLiteral("ADC (bot)")},
        {QStringLiteral("SUPPORT"), QStringLiteral("Support (bot)")},
    };
    return options;
}

const QList<SettingsOption>& SettingsOption::sides() {
    static const QList<SettingsOption> options{
        {QStringLiteral("AUTO"), QStringLiteral("Automático")},
        {QStringLiteral("BLUE"), QStringLiteral("Azul (abajo-izquierda)")},
        {QStringLiteral("RED"), QStringLiteral("Rojo (arriba-derecha)")},
    };
    return options;
}

const QList<SettingsOption>& SettingsOption::sensitivities() {
    static const QList<SettingsOption> options{
        {QStringLiteral("LOW"), QStringLiteral("Baja (menos falsas alarmas)")},
        {QStringLiteral("NORMAL"), QStringLiteral("Normal")},
        {QStringLiteral("HIGH"), QStringLiteral("Alta (detecta más)")},
    };
    return options;
}

QVariantList SettingsOption::toVariantList(const QList<SettingsOption>& options) {
    QVariantList list;
    list.reserve(options.size());
    for (const SettingsOption& option : options) {
        list.append(QVariantMap{{QStringLiteral("id"), option.id}, {QStringLiteral("label"), option.label}});
    }
    return list;
}

QString testAlertTextForRole(const QString& role) {
    if (role == QStringLiteral("TOP")) {
        return QStringLiteral("¡Gank! Jungla viene a top");
    }
    if (role == QStringLiteral("JUNGLE")) {
        return QStringLiteral("¡Invasión! Jungla enemigo en tu jungla top");
    }
    if (role == QStringLiteral("BOT") || role == QStringLiteral("SUPPORT")) {
        return QStringLiteral("¡Gank! Jungla viene a bot");
    }
    return QStringLiteral("¡Gank! Jungla viene a mid");
}

}  // namespace tarvelin::app
