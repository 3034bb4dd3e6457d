/*
 * Turns the command line into LaunchOptions, or into a Spanish failure message, in one pass. Help
 * wins outright wherever it appears. Long options may carry a value joined with "=", and Qt's own
 * options are skipped along with their values. --after is held back until the loop ends, so it is
 * checked against --screenshot in any order. The conflict between demo and video is checked last.
 */
#include "ui/LaunchOptions.h"

#include <cmath>

namespace tarvelin::app {

namespace {

// A failure carries no options, only the message.
LaunchParse failure(const QString& message) {
    return {std::nullopt, message};
}

// Qt's own command-line options, which the application object reads; ours leave them alone.
bool isQtOptionWithValue(const QString& name) {
    static const QStringList names{QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
                                   QStringLiteral("-platformtheme"),   QStringLiteral("-plugin"),
                                   QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
                                   QStringLiteral("-qwindowtitle"),    QStringLiteral("-style"),
                                   QStringLiteral("-session"),         QStringLiteral("-display")};
    return names.contains(name);
}

bool isQtFlag(const QString& name) {
    return name == QStringLiteral("-reverse") || name == QStringLiteral("-nograb") ||
           name == QStringLiteral("-dograb");
}

}  // namespace

LaunchParse parseLaunchOptions(const QStringList& arguments) {
    // Help is checked before parsing, so "--video --help" shows help instead of reporting a
    // missing value.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        LaunchOptions options;
        options.help = true;
        return {options, {}};
    }
    LaunchOptions options;
    // Held aside until every argument is read, because --screenshot may come later.
    std::optional<QString> after;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        std::optional<QString> inlineValue;
        // Only double-dash options are split; "--video=a.mp4" becomes "--video" and "a.mp4".
        if (name.startsWith(QStringLiteral("--")) && name.contains(u'=')) {
            // The split is at the first "=", so a value may itself contain "=".
            const qsizetype equals = name.indexOf(u'=');
            inlineValue = name.mid(equals + 1);
            name = name.left(equals);
        }
        // The value of an option that takes one: joined with "=", else the next argument.
        const auto value = [&]() -> std::optional<QString> {
            if (inlineValue) {
                return inlineValue;
            }
            // A following option is not taken as the value ("--video --watch" lacks the file).
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QStringLiteral("--"))) {
                // Advancing i here makes the loop skip the consumed value.
                return arguments[++i];
            }
            return std::nullopt;
        };
        const bool takesValue = name == QStringLiteral("--video") || name == QStringLiteral("--alerts") ||
                                name == QStringLiteral("--screenshot") || name == QStringLiteral("--after");
        // This runs before the Qt checks, so "--demo=1" fails with no-value rather than being
        // ignored.
        if (!takesValue && inlineValue) {
            return failure(QStringLiteral("La opción %1 no lleva valor.").arg(name));
        }
        if (isQtOptionWithValue(name)) {
            // The Qt option's value is skipped unread; a Qt option given last simply ends the
            // loop.
            ++i;
            continue;
        }
        if (isQtFlag(name)) {
            continue;
        }
        if (name == QStringLiteral("--demo")) {
            options.demo = true;
        } else if (name == QStringLiteral("--watch")) {
            options.watch = true;
        } else if (takesValue) {
            const std::optional<QString> given = value();
            // An explicitly empty value such as "--video=" counts as missing.
            if (!given || given->isEmpty()) {
                return failure(QStringLiteral("Falta el valor de %1.").arg(name));
            }
            if (name == QStringLiteral("--video")) {
                options.video = given;
            } else if (name == QStringLiteral("--alerts")) {
                options.alerts = given;
            } else if (name == QStringLiteral("--screenshot")) {
                options.screenshot = given;
            } else {
                after = given;
            }
        } else if (name.startsWith(u'-') && name.size() > 1) {
            return failure(QStringLiteral("Opción desconocida: %1").arg(name));
        } else {
            return failure(QStringLiteral("Argumento inesperado: %1").arg(name));
        }
    }
    if (after) {
        bool ok = false;
        const double seconds = after->toDouble(&ok);
        // Non-finite numbers are rejected as well as negatives and text, so the wait is always a
        // real duration.
        if (!ok || !std::isfinite(seconds) || seconds < 0.0) {
            return failure(
                QStringLiteral("--after espera un número de segundos (0 o más), no «%1».").arg(*after));
        }
        // Checked only after the loop, so "--after 2 --screenshot a.png" is valid.
        if (!options.screenshot) {
            return failure(QStringLiteral("--after solo sirve junto con --screenshot."));
        }
        options.afterSeconds = seconds;
    }
    // Checked last, so a malformed --after is reported before this conflict.
    if (options.demo && options.video) {
        return failure(QStringLiteral("--demo y --video no se pueden usar a la vez."));
    }
    return {options, {}};
}

QString launchHelpText() {
    // The user-facing text, in Spanish like the failure messages, printed for -h and --help.
    return QStringLiteral(
        "Uso: tarvelin [opciones]\n"
        "\n"
        "Vigila el minimapa con la cámara y avisa del jungla enemigo con voz, tonos y avisos en pantalla.\n"
        "\n"
        "Opciones:\n"
        "  --demo                 Usa la escena de demostración como cámara, con su catálogo sin conexión\n"
        "                         y sus propios ajustes (tus ajustes guardados no se tocan).\n"
        "  --video ARCHIVO        Usa una partida grabada como cámara.\n"
        "  --watch                Al arrancar, abre la cámara y empieza a vigilar con el encuadre\n"
        "                         guardado (con --demo, el encuadre y el jungla de la demostración).\n"
        "  --alerts ARCHIVO       Escribe cada alerta anunciada como una línea JSON\n"
        "                         {\"t\":…,\"level\":…,\"kind\":…,\"text\":…} en ARCHIVO («-»: salida "
        "estándar).\n"
        "  --screenshot ARCHIVO   Guarda la ventana como PNG después del arranque y termina.\n"
        "  --after SEGUNDOS       Con --screenshot: espera estos segundos antes de la captura.\n"
        "  -h, --help             Muestra esta ayuda.\n");
}

}  // namespace tarvelin::app
