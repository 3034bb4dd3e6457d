#include "ui/SymbolIcon.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace tarvelin::app {

SymbolIcon::SymbolIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(24, 24);
}

SymbolIcon::~SymbolIcon() = default;

bool SymbolIcon::valid() const {
    return renderer_ != nullptr;
}

void SymbolIcon::setName(const QString& name) {
    if (name == name_) {
        return;
    }
    name_ = name;
    // Opened here rather than by the renderer, so an unknown name is quietly invalid instead of a warning.
    QFile file(QStringLiteral(":/Tarvelin/icons/") + name + QStringLiteral(".svg"));
    renderer_.reset();
    if (file.open(QIODevice::ReadOnly)) {
        auto renderer = std::make_unique<QSvgRenderer>(file.readAll());
        if (renderer->isValid() && !renderer->viewBoxF().isEmpty()) {
            renderer_ = std::move(renderer);
        }
    }
    update();
    Q_EMIT nameChanged();
}

void SymbolIcon::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
    Q_EMIT colorChanged();
}

void SymbolIcon::paint(QPainter* painter) {
    if (!renderer_ || width() <= 0 || height() <= 0) {
        return;
    }
    // The renderer draws the file as it is into a transparent picture of the item's device pixels, then every
    // covered pixel takes `color` (SourceIn keeps each pixel's coverage and replaces its colour). Rewriting
    // the file's fill and stroke paints before loading would have to follow every way SVG can state a paint
    // (attributes, style, inheritance); this is exact whatever the file uses, and the symbol stays one shape:
    // where its parts overlap, a translucent colour does not darken as it would with each part painted in it.
    const double pixels = std::sqrt(std::abs(painter->deviceTransform().determinant()));
    QImage image(static_cast<int>(std::ceil(width() * pixels)),
                 static_cast<int>(std::ceil(height() * pixels)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return;
    }
    image.setDevicePixelRatio(pixels);
    image.fill(Qt::transparent);

    // The view box fitted into the item, centred, keeping its aspect.
    const QRectF box = renderer_->viewBoxF();
    const double scale = std::min(width() / box.width(), height() / box.height());
    const QSizeF size = box.size() * scale;
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);

    QPainter symbol(&image);
    symbol.setRenderHint(QPainter::Antialiasing);
    renderer_->render(&symbol, target);
    symbol.setCompositionMode(QPainter::CompositionMode_SourceIn);
    symbol.fillRect(QRectF(QPointF(), image.deviceIndependentSize()), color_);
    symbol.end();
    painter->drawImage(QPointF(), image);
}

}  // namespace tarvelin::app
