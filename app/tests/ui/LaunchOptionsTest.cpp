/*
 * Checks parseLaunchOptions, which turns the command-line words into a LaunchParse: its options
 * field is set on success, and its error holds a Spanish reason on refusal. The cases cover an
 * empty line, the "--name value" and "--name=value" forms, Qt's single-dash options, help
 * overriding other words, and each refusal message. Refusals are matched by their opening words
 * only.
 */
#include <gtest/gtest.h>

#include "ui/LaunchOptions.h"

namespace tarvelin::app {
namespace {

// Decodes each C string as UTF-8 so test lines can hold accented text the same way a real command
// line would.
QStringList args(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* a : list) {
        out.append(QString::fromUtf8(a));
    }
    return out;
}

TEST(LaunchOptions, NoArgumentsIsThePlainApp) {
    // An empty word list is still a success: every flag is off and every path option compares
    // false, meaning empty.
    const LaunchParse parse = parseLaunchOptions({});
    ASSERT_TRUE(parse.options);
    EXPECT_FALSE(parse.options->demo);
    EXPECT_FALSE(parse.options->watch);
    EXPECT_FALSE(parse.options->video);
    EXPECT_FALSE(parse.options->alerts);
    EXPECT_FALSE(parse.options->screenshot);
    EXPECT_FALSE(parse.options->help);
}

TEST(LaunchOptions, ReadsEveryOptionInBothForms) {
    // "-" after --alerts is taken as that option's value, not as an unknown option. "2.5" after
    // --after is read as a fractional number of seconds.
    const LaunchParse parse = parseLaunchOptions(
        args({"--demo", "--watch", "--alerts", "-", "--screenshot=shot.png", "--after", "2.5"}));
    ASSERT_TRUE(parse.options) << parse.error.toStdString();
    EXPECT_TRUE(parse.options->demo);
    EXPECT_TRUE(parse.options->watch);
    EXPECT_EQ(parse.options->alerts, QStringLiteral("-"));
    EXPECT_EQ(parse.options->screenshot, QStringLiteral("shot.png"));
    EXPECT_EQ(parse.options->afterSeconds, 2.5);

    const LaunchParse video = parseLaunchOptions(args({"--video=partida.mp4", "--alerts=alertas.jsonl"}));
    ASSERT_TRUE(video.options);
    EXPECT_EQ(video.options->video, QStringLiteral("partida.mp4"));
    EXPECT_EQ(video.options->alerts, QStringLiteral("alertas.jsonl"));
}

TEST(LaunchOptions, LeavesQtsOwnOptionsToQt) {
    // "-platform offscreen" and "-reverse" must not be refused. That includes "offscreen", which
    // as a bare word would otherwise count as an unexpected argument, as a later case shows.
    const LaunchParse parse = parseLaunchOptions(args({"-platform", "offscreen", "--demo", "-reverse"}));
    ASSERT_TRUE(parse.options) << parse.error.toStdString();
    EXPECT_TRUE(parse.options->demo);
}

TEST(LaunchOptions, HelpWinsOverEverythingElse) {
    // The third line has an unknown option before --help. Help is still reported with options set,
    // so no error replaces it.
    for (const QStringList& line : {args({"--help"}), args({"-h"}), args({"--demo", "--bogus", "--help"})}) {
        const LaunchParse parse = parseLaunchOptions(line);
        ASSERT_TRUE(parse.options);
        EXPECT_TRUE(parse.options->help);
    }
    EXPECT_TRUE(launchHelpText().startsWith(QStringLiteral("Uso: tarvelin")));
}

TEST(LaunchOptions, BadCommandLinesAreRefusedWithASpanishReason) {
    struct Case {
        QStringList line;
        const char* reason;
    };
    // "--video --watch" counts as a missing value, so a word starting with "--" is never taken as
    // a value. "--alerts=" with nothing after "=" is missing too. --after refuses words, negatives
    // and nan. It also needs --screenshot, and --demo excludes --video.
    const Case cases[] = {
        {args({"--bogus"}), "Opción desconocida: --bogus"},
        {args({"partida.mp4"}), "Argumento inesperado: partida.mp4"},
        {args({"--video"}), "Falta el valor de --video."},
        {args({"--video", "--watch"}), "Falta el valor de --video."},
        {args({"--alerts="}), "Falta el valor de --alerts."},
        {args({"--demo=yes"}), "La opción --demo no lleva valor."},
        {args({"--screenshot", "a.png", "--after", "pronto"}), "--after espera un número de segundos"},
        {args({"--screenshot", "a.png", "--after", "-1"}), "--after espera un número de segundos"},
        {args({"--screenshot", "a.png", "--after", "nan"}), "--after espera un número de segundos"},
        {args({"--after", "2"}), "--after solo sirve junto con --screenshot."},
        {args({"--demo", "--video", "a.mp4"}), "--demo y --video no se pueden usar a la vez."},
    };
    for (const Case& c : cases) {
        const LaunchParse parse = parseLaunchOptions(c.line);
        // The failing line, joined with spaces, is printed so a failure names its case.
        EXPECT_FALSE(parse.options) << c.line.join(u' ').toStdString();
        EXPECT_TRUE(parse.error.startsWith(QString::fromUtf8(c.reason)))
            << c.line.join(u' ').toStdString() << " -> " << parse.error.toStdString();
    }
}

}  // namespace
}  // namespace tarvelin::app
