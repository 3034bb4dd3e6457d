/*
 * Parses and checks the command line before any Qt application object exists. It then creates the
 * GUI application, names it, and starts TarvelinApp. Its finished signal ends the event loop with
 * the code it carries.
 */
#include <cstdio>

#include <QFileInfo>
#include <QGuiApplication>

#include "ui/LaunchOptions.h"
#include "ui/TarvelinApp.h"

namespace {

// Flushed at once so the text appears before the early return from main.
void printTo(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

// `tarvelin`: the app. Reads its options first, so that --help and bad options answer even where no display
// can be opened.
int main(int argc, char** argv) {
    using namespace tarvelin::app;
    // argv[0], the program name, is left out.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const LaunchParse parse = parseLaunchOptions(arguments);
    if (!parse.options) {
        printTo(stderr, QStringLiteral("tarvelin: %1\nPrueba «tarvelin --help».\n").arg(parse.error));
        // Exit code 2 means a usage problem and 1 a failure to start. A screenshot run's code
        // comes from finished.
        return 2;
    }
    if (parse.options->help) {
        printTo(stdout, launchHelpText());
        return 0;
    }
    // Checked before the GUI application exists, so a missing file is reported even where no
    // display can be opened.
    if (parse.options->video && !QFileInfo(*parse.options->video).isFile()) {
        printTo(stderr,
                QStringLiteral("tarvelin: no existe el archivo de vídeo %1\n").arg(*parse.options->video));
        return 2;
    }

    // Created only after parsing. It reads Qt's own options, such as -platform, which the parser
    // skipped.
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvelin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvelin"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvelin"));

    TarvelinApp tarvelin(*parse.options);
    QString error;
    if (!tarvelin.start(&error)) {
        printTo(stderr, QStringLiteral("tarvelin: %1\n").arg(error));
        return 1;
    }
    QObject::connect(&tarvelin, &TarvelinApp::finished, &app, [](int code) { QCoreApplication::exit(code); });
    return QGuiApplication::exec();
}
