#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>

namespace tarvelin::app {

// Serves the app model's pictures to QML Image items as "image://tarvelin/<name>/<generation>": the
// champion's portrait and the loupe. The model publishes a new URL (a new generation) with each new picture,
// so QML reloads it; the provider only keeps the newest picture of each name.
//
// QML may ask for an image from its loader thread, so the pictures are kept behind this object's own lock;
// the model only puts pictures in, from the GUI thread.
class AppImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* PROVIDER_ID = "tarvelin";

    AppImageProvider();

    // Replaces the picture under name; a null image removes it.
    void put(const QString& name, const QImage& image);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QMutex mutex_;
    QHash<QString, QImage> images_;
};

}  // namespace tarvelin::app
