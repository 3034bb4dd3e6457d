/*
 * Keeps the newest image per name in a hash behind a mutex: put fills it from the model, and
 * requestImage reads it, possibly from QML's loader thread, scaling on request.
 */
#include "model/AppImageProvider.h"

#include <QMutexLocker>

namespace tarvelin::app {

AppImageProvider::AppImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void AppImageProvider::put(const QString& name, const QImage& image) {
    const QMutexLocker lock(&mutex_);
    if (image.isNull()) {
        images_.remove(name);
    } else {
        images_.insert(name, image);
    }
}

QImage AppImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // The id is "<name>/<generation>"; the generation only makes the URL new.
    const QString name = id.section(QLatin1Char('/'), 0, 0);
    QImage image;
    {
        const QMutexLocker lock(&mutex_);
        // The image is copied under the lock and scaled after it, so a slow scale never holds up
        // put.
        image = images_.value(name);
    }
    if (size != nullptr) {
        *size = image.size();
    }
    // An invalid or empty requested size means the natural size; an unknown name yields a null
    // image.
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty()) {
        return image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

}  // namespace tarvelin::app
