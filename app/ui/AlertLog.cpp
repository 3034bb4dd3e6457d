/*
 * Opens the alert sink and writes each announced alert as one compact JSON object per line. open()
 * picks standard output or a truncated file, both unbuffered. line() builds the object by hand,
 * field by field, with every string value quoted through Qt's JSON writer. write() adds the line
 * break and flushes, so each alert reaches the reader whole.
 */
#include "ui/AlertLog.h"

#include <cstdio>

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvelin::app {

namespace {

// A JSON string literal with the quoting and escapes of Qt's own writer.
QByteArray jsonString(const QString& text) {
    // Wrapping the text in a one-element array yields ["…"] in compact form; dropping the first
    // and last byte leaves only the quoted, escaped string, e.g. ["a\"b"] becomes "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray jsonString(std::string_view text) {
    return jsonString(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

std::unique_ptr<AlertLog> AlertLog::open(const QString& path, QString* error) {
    std::unique_ptr<AlertLog> log(new AlertLog);
    bool opened = false;
    if (path == QStringLiteral("-")) {
        // The existing stdout stream is wrapped rather than opened by name, so "-" never creates a
        // file called "-".
        opened = log->file_.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    } else {
        log->file_.setFileName(path);
        opened = log->file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    }
    if (!opened) {
        if (error != nullptr) {
            *error = QStringLiteral("No se pudo abrir el archivo de alertas %1: %2")
                         .arg(path, log->file_.errorString());
        }
        // The half-built log and its unopened file are destroyed here; callers only see an empty
        // pointer.
        return nullptr;
    }
    return log;
}

QByteArray AlertLog::line(qint64 t, const pipeline::PipelineAlert& alert) {
    return QByteArrayLiteral("{\"t\":") + QByteArray::number(t) + QByteArrayLiteral(",\"level\":") +
           jsonString(name(alert.level)) + QByteArrayLiteral(",\"kind\":") +
           (alert.kind ? jsonString(name(*alert.kind)) : QByteArrayLiteral("null")) +
           QByteArrayLiteral(",\"text\":") + jsonString(QString::fromStdString(alert.text)) + '}';
}

void AlertLog::write(qint64 t, const pipeline::PipelineAlert& alert) {
    file_.write(line(t, alert) + '\n');
    file_.flush();
}

}  // namespace tarvelin::app
