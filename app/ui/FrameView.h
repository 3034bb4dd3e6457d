#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSize>
#include <QVariantList>

#include "ui/SquareToQuad.h"

namespace tarvelin::app {

// Shows the latest camera picture letterboxed into the item ("resize-aspect": the whole picture, centred,
// bars where the aspect differs) and converts points between the item and the frame.
//
// Frame points are normalised raw-frame coordinates (0..1 across the frame as the source delivers it, before
// any rotation) — the space of the stored quad. The picture shown is the upright one: `frameRotation` is how
// far the source's frames are turned clockwise away from upright (0 on desktops). Until the aspect is known
// (no picture and no frame size yet) the view is not `ready` and no point converts.
class FrameView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage frame READ frame WRITE setFrame NOTIFY frameChanged)
    Q_PROPERTY(QSize frameSize READ frameSize WRITE setFrameSize NOTIFY frameSizeChanged)
    Q_PROPERTY(int frameRotation READ frameRotation WRITE setFrameRotation NOTIFY frameRotationChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY geometryChanged)
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY geometryChanged)

public:
    explicit FrameView(QQuickItem* parent = nullptr);

    const QImage& frame() const { return frame_; }
    void setFrame(const QImage& frame);
    QSize frameSize() const { return frameSize_; }
    void setFrameSize(QSize size);
    int frameRotation() const { return rotation_; }
    // Only 0, 90, 180 and 270 are taken; anything else is ignored.
    void setFrameRotation(int degrees);

    bool ready() const { return pictureRect_.isValid(); }
    // Where the picture lies in the item; empty while not ready.
    QRectF pictureRect() const { return pictureRect_; }

    std::optional<QPointF> toItem(QPointF framePoint) const;
    std::optional<QPointF> toFrame(QPointF itemPoint) const;

    // QML forms of the two conversions: the point, or undefined while the view is not ready.
    Q_INVOKABLE QVariant itemPoint(QPointF framePoint) const;
    Q_INVOKABLE QVariant framePoint(QPointF itemPoint) const;

    // The unit-square → frame map of a stored quad (a list of four points tl, tr, br, bl in frame
    // coordinates) once its corners are relabelled by where they lie in the upright picture.
    Q_INVOKABLE tarvelin::app::SquareToQuad uprightMap(const QVariantList& quadCorners) const;

    // The circles to draw for the detected icons of a frame result (maps with x, y, radius — fractions of
    // the rectified minimap — and isJungler): centre and radius in item points, the radius 1.25 times the
    // mapped icon radius and at least MIN_CIRCLE_RADIUS. Icons that do not map to finite points are left out.
    Q_INVOKABLE QVariantList detectionCircles(const QVariantList& quadCorners,
                                              const QVariantList& icons) const;

    void paint(QPainter* painter) override;

    // Drawn circles are enlarged by this much so that they surround the icon's ring rather than sit on it.
    static constexpr double CIRCLE_SCALE = 1.25;
    // Points; a circle never shrinks below this so that a tiny minimap still shows its detections.
    static constexpr double MIN_CIRCLE_RADIUS = 6.0;

Q_SIGNALS:
    void frameChanged();
    void frameSizeChanged();
    void frameRotationChanged();
    void geometryChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void updatePictureRect();

    QImage frame_;
    QSize frameSize_;
    int rotation_ = 0;
    QRectF pictureRect_;
};

// The four corners of a quad as the screens hold them (a list of four points) as a frame quad; absent when
// the list does not hold four points.
std::optional<pipeline::FrameQuad> quadFromCorners(const QVariantList& corners);

}  // namespace tarvelin::app
