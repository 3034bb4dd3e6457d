/*
 * Runs the built tarvelin binary as a child process on the offscreen platform and checks its
 * command line. It covers Spanish help, exit code 2 with a reason for bad options, a saved window
 * screenshot, and alerts printed on stdout as one JSON object per line.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "EventLoop.h"

namespace {

// The `tarvelin` binary run as a user or a script runs it, on the offscreen platform.
struct Outcome {
    // Set to -1 when the process did not exit normally, for example after a crash.
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runTarvelin(const QStringList& arguments, int timeoutMs = 30000) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TARVELIN_BINARY), arguments);
    // Waits up to timeoutMs, and all output is read afterwards in one go.
    process.waitForFinished(timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(CommandLine, HelpIsSpanishAndExitsCleanly) {
    const Outcome run = runTarvelin({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Uso: tarvelin"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("--demo")));
}

TEST(CommandLine, BadOptionsSayWhyAndExitWithTwo) {
    Outcome run = runTarvelin({QStringLiteral("--bogus")});
    // Each bad option must exit with 2 and name the problem on stderr.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("Opción desconocida: --bogus"))) << run.err.toStdString();
    run = runTarvelin({QStringLiteral("--video"), QStringLiteral("/nonexistent/partida.mp4")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("no existe el archivo de vídeo")))
        << run.err.toStdString();
}

TEST(CommandLine, ScreenshotSavesThePhoneShapedWindow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("captura.png"));
    const Outcome run = runTarvelin({QStringLiteral("--demo"), QStringLiteral("--screenshot"), path,
                                     QStringLiteral("--after"), QStringLiteral("0.5")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The saved image has the window's phone-shaped size of 400 by 820.
    EXPECT_EQ(shot.size(), QSize(400, 820));
}

TEST(CommandLine, DemoWatchPrintsEachAlertAsAJsonLine) {
    // Started by hand rather than through runTarvelin, because the test reads output while the
    // watch run is alive and then kills it.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TARVELIN_BINARY), {QStringLiteral("--demo"), QStringLiteral("--watch"),
                                                    QStringLiteral("--alerts"), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForStarted());
    // The demo's jungler shows up at once and walks to the top river within about 12 s.
    QByteArray out;
    ASSERT_TRUE(tarvelin::app::test::waitUntil(
        [&] {
            // Output is collected across polls, since readAllStandardOutput drains what it
            // returns.
            out += process.readAllStandardOutput();
            return out.count('\n') >= 2;
        },
        std::chrono::seconds(30)))
        << out.toStdString();
    // The child is killed and reaped before parsing, so it does not outlive the test.
    process.kill();
    process.waitForFinished();

    qint64 previous = -1;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        QJsonParseError parseError;
        const QJsonObject alert = QJsonDocument::fromJson(line, &parseError).object();
        ASSERT_EQ(parseError.error, QJsonParseError::NoError) << line.toStdString();
        // QJsonObject keys come back sorted, so this checks that exactly these four keys are
        // present, whatever their printed order.
        EXPECT_EQ(alert.keys(), (QStringList{QStringLiteral("kind"), QStringLiteral("level"),
                                             QStringLiteral("t"), QStringLiteral("text")}));
        // Timestamps must never go down from one line to the next. previous starts at -1, so the
        // first line passes for any t of 0 or more.
        EXPECT_GE(alert.value(QStringLiteral("t")).toInteger(), previous);
        previous = alert.value(QStringLiteral("t")).toInteger();
        EXPECT_TRUE(QStringList({QStringLiteral("INFO"), QStringLiteral("WARNING"), QStringLiteral("DANGER")})
                        .contains(alert.value(QStringLiteral("level")).toString()));
        EXPECT_FALSE(alert.value(QStringLiteral("kind")).toString().isEmpty());
        EXPECT_TRUE(alert.value(QStringLiteral("text")).toString().contains(QStringLiteral("Jungla")));
    }
    // The output starts with the first JSON line itself, with t as its first key.
    EXPECT_TRUE(out.startsWith("{\"t\":"));
}

}  // namespace
