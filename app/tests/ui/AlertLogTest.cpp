/*
 * Checks AlertLog's JSON lines: fields in the order t, level, kind, text with inner quotes
 * escaped, and a null kind for alerts built without one. It also checks that each write adds one
 * line a reader sees at once, and that a Spanish reason is given when the file cannot be opened.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ui/AlertLog.h"

namespace tarvelin::app {
namespace {

TEST(AlertLog, LineHoldsTheFieldsInOrderAndEscapesText) {
    using pipeline::AlertKind;
    using pipeline::AlertLevel;
    // The expected bytes are built by hand, so key order and the escaping of the inner quotes are
    // pinned exactly, not just the parsed values.
    EXPECT_EQ(AlertLog::line(1234, {AlertLevel::DANGER, "¡Gank! Jungla viene a \"mid\"", AlertKind::GANK}),
              QByteArray("{\"t\":1234,\"level\":\"DANGER\",\"kind\":\"GANK\",\"text\":\"") +
                  QString::fromUtf8("¡Gank! Jungla viene a \\\"mid\\\"").toUtf8() + "\"}");
    // An alert that did not come from the engine has no kind.
    const QJsonObject sample = QJsonDocument::fromJson(AlertLog::line(5, {AlertLevel::DANGER, "x"})).object();
    // The key is present with a JSON null; a missing key would be undefined and fail this.
    EXPECT_TRUE(sample.value(QStringLiteral("kind")).isNull());
    EXPECT_EQ(sample.value(QStringLiteral("t")).toInt(), 5);
    // The camera's own alerts carry their kind like the engine's.
    EXPECT_EQ(AlertLog::line(
                  72000, {AlertLevel::WARNING, "No veo el minimapa. Revisa la cámara.", AlertKind::FRAMING}),
              QString::fromUtf8("{\"t\":72000,\"level\":\"WARNING\",\"kind\":\"FRAMING\",\"text\":"
                                "\"No veo el minimapa. Revisa la cámara.\"}")
                  .toUtf8());
}

TEST(AlertLog, WritesOneLinePerAlertToAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alertas.jsonl"));
    QString error;
    auto log = AlertLog::open(path, &error);
    ASSERT_TRUE(log) << error.toStdString();
    log->write(10, {pipeline::AlertLevel::INFO, "Jungla en mid", pipeline::AlertKind::APPEARED});
    log->write(20, {pipeline::AlertLevel::WARNING, "¡Cuidado! Jungla en mid", pipeline::AlertKind::DANGER});
    // Flushed at once: a reader following the file sees both lines while the log is still open.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // There are two written lines plus the empty piece after the final newline, so each line ends
    // in '\n'.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object().value(QStringLiteral("text")).toString(),
              QString::fromUtf8("¡Cuidado! Jungla en mid"));
}

TEST(AlertLog, UnwritablePathGivesASpanishReason) {
    QString error;
    // The folder does not exist, so open's result tests false and it fills the error text.
    EXPECT_FALSE(AlertLog::open(QStringLiteral("/nonexistent-dir/alertas.jsonl"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se pudo abrir el archivo de alertas")))
        << error.toStdString();
}

}  // namespace
}  // namespace tarvelin::app
