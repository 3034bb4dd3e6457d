/*
 * Shows a picture inside the item's circle, picking where the picture comes from by the scheme of
 * `source`. Both setSource and componentComplete lead to load: provider, file and qrc pictures are
 * shown at once, while http pictures come from a shared cache or from a network fetch tracked in
 * `reply_`. Every result goes through show, which stores the image, asks for a repaint and reports
 * a change of `ready`. paint then draws the stored image as the brush of an ellipse.
 */
#include "ui/RoundImage.h"

#include <QCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include "catalogue/DecodeBGRA.h"

namespace tarvelin::app {

namespace {

// Fetched pictures by URL (portraits are about 120×120: 300 of them are under 20 MB). GUI thread only.
QCache<QUrl, QImage>& fetchedPictures() {
    // QCache counts each insert as cost 1, so it holds at most 300 pictures and drops the least
    // recently used. It owns and deletes the images it holds.
    static QCache<QUrl, QImage> cache(300);
    return cache;
}

}  // namespace

RoundImage::RoundImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(36, 36);
}

RoundImage::~RoundImage() {
    if (reply_) {
        reply_->abort();
    }
}

void RoundImage::setSource(const QUrl& source) {
    // The same URL again causes no reload and no signal.
    if (source == source_) {
        return;
    }
    source_ = source;
    // Before completion, componentComplete does the first load, so a source set while the item is
    // being created is loaded once.
    if (isComponentComplete()) {
        load();
    }
    Q_EMIT sourceChanged();
}

void RoundImage::componentComplete() {
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundImage::load() {
    // Stops a fetch that is still running. Its handler shows a picture only if its URL is still
    // the source.
    if (reply_) {
        reply_->abort();
    }
    const QString scheme = source_.scheme();
    if (source_.isEmpty()) {
        show(QImage());
    } else if (scheme == QStringLiteral("image")) {
        loadFromProvider();
    } else if (source_.isLocalFile() || scheme == QStringLiteral("qrc")) {
        // A qrc URL becomes a resource path, e.g. "qrc:/a/b.png" → ":/a/b.png". A file that cannot
        // be read gives a null image, so `ready` stays false.
        show(QImage(source_.isLocalFile() ? source_.toLocalFile() : QLatin1Char(':') + source_.path()));
    } else if (const QImage* cached = fetchedPictures().object(source_)) {
        show(*cached);
    } else {
        // Nothing to show until the new picture arrives rather than the previous champion's.
        show(QImage());
        fetch();
    }
}

void RoundImage::loadFromProvider() {
    QQmlEngine* engine = qmlEngine(this);
    auto* provider = engine == nullptr
                         ? nullptr
                         : dynamic_cast<QQuickImageProvider*>(engine->imageProvider(source_.host()));
    if (provider == nullptr) {
        show(QImage());
        return;
    }
    const QString id = source_.path().mid(1);  // "image://tarvelin/loupe/3" → "loupe/3"
    QSize size;
    QImage image;
    // Only Image and Pixmap providers are asked. Any other type leaves the image null. An empty
    // requested size asks for the full-size picture.
    if (provider->imageType() == QQmlImageProviderBase::Image) {
        image = provider->requestImage(id, &size, QSize());
    } else if (provider->imageType() == QQmlImageProviderBase::Pixmap) {
        image = provider->requestPixmap(id, &size, QSize()).toImage();
    }
    show(image);
}

void RoundImage::fetch() {
    QQmlEngine* engine = qmlEngine(this);
    // Without an engine or network access the item stays blank and `ready` stays false.
    if (engine == nullptr || engine->networkAccessManager() == nullptr) {
        return;
    }
    reply_ = engine->networkAccessManager()->get(QNetworkRequest(source_));
    // The URL is copied so the handler can tell whether the source has changed since.
    const QUrl requested = source_;
    // The reply is captured as a raw pointer because a later fetch replaces `reply_`.
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data(), requested] {
        reply->deleteLater();
        QImage image;
        if (reply->error() == QNetworkReply::NoError) {
            image = decodeImage(reply->readAll()).value_or(QImage());
        }
        if (!image.isNull()) {
            // The picture is cached even when the source has moved on, so showing that URL again
            // needs no new fetch.
            fetchedPictures().insert(requested, new QImage(image));
        }
        if (requested == source_) {
            show(image);
        }
    });
}

void RoundImage::show(const QImage& image) {
    // readyChanged fires only when the image goes from null to non-null or back.
    const bool wasReady = ready();
    image_ = image;
    update();
    if (ready() != wasReady) {
        Q_EMIT readyChanged();
    }
}

void RoundImage::paint(QPainter* painter) {
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    // The picture as the brush of an antialiased ellipse: a smooth round edge without clipping.
    QBrush brush(image_);
    // Stretches the picture to the item without keeping its aspect, e.g. 120×120 into 36×36 scales
    // by 0.3 on both axes.
    brush.setTransform(QTransform::fromScale(width() / image_.width(), height() / image_.height()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth());
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawEllipse(QRectF(0, 0, width(), height()));
}

}  // namespace tarvelin::app
