#pragma once

#include <utility>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <ostream>

#include "catalogue/Champion.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tarvelin::app {
inline void PrintTo(const Champion& c, std::ostream* out) {
    *out << "Champion(" << c.id.toStdString() << ", " << c.name.toStdString() << ")";
}
}  // namespace tarvelin::app

// Bodies the static-data service would send, and files as the cache would hold them.
namespace tarvelin::app::test {

// A champion list whose "data" keys are "K0", "K1", … in the given order, each entry {"id", "name", "key"}.
inline QByteArray listJson(const std::vector<std::pair<QString, QString>>& champions) {
    QJsonObject data;
    int index = 0;
    for (const auto& [id, name] : champions) {
        data.insert(QStringLiteral("K%1").arg(index++), QJsonObject{{QStringLiteral("id"), id},
                                                                    {QStringLiteral("name"), name},
                                                                    {QStringLiteral("key"), 1}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("champion")},
                                     {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

// A small PNG of one colour (ARGB).
inline QByteArray pngBytes(QRgb colour = qRgba(200, 40, 10, 255), int width = 4, int height = 4) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG of random pixels (a fixed seed): it hardly compresses, so a cut anywhere in it falls in the pixel
// data.
inline QByteArray noisePngBytes(int size = 64) {
    QImage image(size, size, QImage::Format_RGB32);
    quint32 state = 2024;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(int(state >> 24), int((state >> 16) & 0xff), int((state >> 8) & 0xff)));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tarvelin::app::test
