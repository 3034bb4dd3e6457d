/*
 * Paints the newest picture into a letterboxed rectangle and maps points between item coordinates
 * and normalised raw-frame coordinates. Every setter and every geometry change ends in
 * updatePictureRect, which recomputes pictureRect_. That rectangle drives ready(), painting and
 * both conversions. Conversions use a FrameRotation over a 1×1 frame, so only the turn of
 * normalised coordinates matters. detectionCircles chains a quad's square-to-frame map with
 * toItem.
 */
#include "ui/FrameView.h"

#include <cmath>

#include <QPainter>

#include "veldrin/core/geometry/FrameRotation.h"

namespace tarvelin::app {

namespace {

// Guards against degenerate quad maps, whose output can be infinite or NaN.
bool isFinite(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

std::optional<pipeline::FrameQuad> quadFromCorners(const QVariantList& corners) {
    if (corners.size() != 4) {
        return std::nullopt;
    }
    std::array<pipeline::Point, 4> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QVariant& value = corners[static_cast<qsizetype>(i)];
        // Any corner that is not a point rejects the whole quad rather than leaving it partly
        // filled.
        if (!value.canConvert<QPointF>()) {
            return std::nullopt;
        }
        const QPointF p = value.toPointF();
        points[i] = {p.x(), p.y()};
    }
    return pipeline::FrameQuad{points[0], points[1], points[2], points[3]};
}

FrameView::FrameView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Opaque painting is correct because the black fill covers the letterbox bars.
    setOpaquePainting(true);
    setFillColor(Qt::black);
}

void FrameView::setFrame(const QImage& frame) {
    // A new picture arrives about ten times a second; only its size can move the geometry.
    frame_ = frame;
    // Only the picture's size matters here; updatePictureRect emits nothing unless the rectangle
    // actually moves.
    updatePictureRect();
    update();
    Q_EMIT frameChanged();
}

void FrameView::setFrameSize(QSize size) {
    if (size == frameSize_) {
        return;
    }
    frameSize_ = size;
    updatePictureRect();
    Q_EMIT frameSizeChanged();
}

void FrameView::setFrameRotation(int degrees) {
    // An unchanged or invalid angle returns before any state or signal changes.
    if (degrees == rotation_ || (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270)) {
        return;
    }
    rotation_ = degrees;
    updatePictureRect();
    update();
    Q_EMIT frameRotationChanged();
}

void FrameView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    updatePictureRect();
}

void FrameView::updatePictureRect() {
    // The picture's upright aspect: from the picture itself, else from the raw frame size turned upright.
    QSizeF upright;
    if (!frame_.isNull()) {
        upright = frame_.size();
    } else if (frameSize_.isValid() && !frameSize_.isEmpty()) {
        // A raw 1920×1080 frame at 90 degrees gives an upright 1080×1920 aspect.
        upright = rotation_ % 180 == 0 ? QSizeF(frameSize_) : QSizeF(frameSize_.height(), frameSize_.width());
    }
    QRectF rect;
    if (!upright.isEmpty() && width() > 0 && height() > 0) {
        // Example: an upright 1600×900 picture in an 800×800 item scales to 800×450 and is placed
        // at (0, 175), with bars above and below.
        const QSizeF fitted = upright.scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
        rect = QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }
    // geometryChanged fires only on a real change, not once for every incoming picture.
    if (rect != pictureRect_) {
        pictureRect_ = rect;
        Q_EMIT geometryChanged();
    }
}

std::optional<QPointF> FrameView::toItem(QPointF framePoint) const {
    if (!ready()) {
        return std::nullopt;
    }
    // A 1×1 frame size keeps the rotated coordinates in 0..1.
    const veldrin::core::FrameRotation rotation(1, 1, rotation_);
    const pipeline::Point up = rotation.rawToUpright(framePoint.x(), framePoint.y());
    // Example: with pictureRect (0, 175, 800, 450), the upright point (0.5, 0.5) maps to (400,
    // 400).
    return QPointF(pictureRect_.x() + up.x * pictureRect_.width(),
                   pictureRect_.y() + up.y * pictureRect_.height());
}

std::optional<QPointF> FrameView::toFrame(QPointF itemPoint) const {
    if (!ready()) {
        return std::nullopt;
    }
    const veldrin::core::FrameRotation rotation(1, 1, rotation_);
    // Item points outside the picture give fractions outside 0..1; nothing is clamped.
    const pipeline::Point raw =
        rotation.uprightToRaw((itemPoint.x() - pictureRect_.x()) / pictureRect_.width(),
                              (itemPoint.y() - pictureRect_.y()) / pictureRect_.height());
    return QPointF(raw.x, raw.y);
}

QVariant FrameView::itemPoint(QPointF framePoint) const {
    const auto p = toItem(framePoint);
    return p ? QVariant(*p) : QVariant();
}

QVariant FrameView::framePoint(QPointF itemPoint) const {
    const auto p = toFrame(itemPoint);
    return p ? QVariant(*p) : QVariant();
}

SquareToQuad FrameView::uprightMap(const QVariantList& quadCorners) const {
    const auto quad = quadFromCorners(quadCorners);
    return quad ? SquareToQuad(quad->upright(rotation_)) : SquareToQuad();
}

QVariantList FrameView::detectionCircles(const QVariantList& quadCorners, const QVariantList& icons) const {
    QVariantList circles;
    const auto quad = quadFromCorners(quadCorners);
    if (!quad || !ready()) {
        return circles;
    }
    // Corners are relabelled by the upright picture so the square's axes follow what the user
    // sees.
    const SquareToQuad map(quad->upright(rotation_));
    for (const QVariant& value : icons) {
        const QVariantMap icon = value.toMap();
        const double x = icon.value(QStringLiteral("x")).toDouble();
        const double y = icon.value(QStringLiteral("y")).toDouble();
        const double radius = icon.value(QStringLiteral("radius")).toDouble();
        const auto centre = toItem(map.map(QPointF(x, y)));
        // The radius is measured by mapping a point one radius to the right of the centre, so it
        // follows the quad's local scale in x.
        const auto edge = toItem(map.map(QPointF(x + radius, y)));
        if (!centre || !edge || !isFinite(*centre) || !isFinite(*edge)) {
            continue;
        }
        const QPointF span = *edge - *centre;
        // Example: a mapped span of 4 points becomes 5, then is raised to the 6-point minimum.
        const double drawn = std::max(std::hypot(span.x(), span.y()) * CIRCLE_SCALE, MIN_CIRCLE_RADIUS);
        circles.append(
            QVariantMap{{QStringLiteral("x"), centre->x()},
                        {QStringLiteral("y"), centre->y()},
                        {QStringLiteral("radius"), drawn},
                        {QStringLiteral("isJungler"), icon.value(QStringLiteral("isJungler")).toBool()}});
    }
    return circles;
}

void FrameView::paint(QPainter* painter) {
    // A known frame size without a picture makes the view ready, but only the black fill is drawn.
    if (frame_.isNull() || !ready()) {
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(pictureRect_, frame_);
}

}  // namespace tarvelin::app
