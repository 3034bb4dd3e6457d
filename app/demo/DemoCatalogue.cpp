/*
 * Writes the demo's champion catalogue to disk: a compact JSON list with one champion entry and a
 * PNG portrait rendered from the jungler's seed, both under the demo version directory.
 * writeDemoCatalogue builds them from the id, name and portrait helpers. demoQuad gives the
 * minimap's frame quad from the demo scene's camera setup.
 */
#include "demo/DemoCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "demo/DemoScene.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/Portrait.h"
#include "tarvelin/synth/camera/VirtualCamera.h"

namespace tarvelin::app {

namespace {

// True only when the file opens truncated, every byte is written and the flush succeeds; a short
// write gives false and may leave a partial file.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

}  // namespace

QString demoVersion() {
    return QStringLiteral("demo");
}

QString demoChampionId() {
    return QStringLiteral("Demojungla");
}

QString demoChampionName() {
    return QStringLiteral("Jungla de prueba");
}

QByteArray demoPortraitPng() {
    const veldrin::core::RgbImage portrait = synth::Portrait(synth::DemoScript::JUNGLER_SEED).render(120);
    // Packed 0xAARRGGBB pixels are exactly QImage's ARGB32 words.
    const QImage image(reinterpret_cast<const uchar*>(portrait.data()), portrait.width(), portrait.height(),
                       portrait.width() * 4, QImage::Format_ARGB32);
    // The QImage only wraps the portrait's buffer, so it has to be encoded here, before the
    // portrait goes out of scope.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool writeDemoCatalogue(const QString& cacheRoot) {
    const QDir version(QDir(cacheRoot).filePath(demoVersion()));
    // Creates <cacheRoot>/demo and its icons directory in one call; if that fails, nothing is
    // written.
    if (!version.mkpath(QStringLiteral("icons"))) {
        return false;
    }
    QJsonObject champion;
    champion.insert(QStringLiteral("id"), demoChampionId());
    champion.insert(QStringLiteral("name"), demoChampionName());
    QJsonObject data;
    data.insert(demoChampionId(), champion);
    QJsonObject root;
    root.insert(QStringLiteral("data"), data);
    // The && stops at the first failed write, so a failed list skips the portrait.
    return writeFile(version.filePath(QStringLiteral("champion_es_MX.json")),
                     QJsonDocument(root).toJson(QJsonDocument::Compact)) &&
           writeFile(version.filePath(QStringLiteral("icons/%1.png").arg(demoChampionId())),
                     demoPortraitPng());
}

pipeline::FrameQuad demoQuad(bool bumped) {
    return synth::VirtualCamera::quadOf(DemoScene::cameraSetup(bumped), DemoScene::MINIMAP_SIZE);
}

}  // namespace tarvelin::app
