#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>

#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::app {

// The projective map from the unit square onto a quadrilateral: (0, 0) → tl, (1, 0) → tr, (1, 1) → br,
// (0, 1) → bl. The monitor screen places the engine's icons (fractions of the rectified minimap) back onto
// the camera picture with it. A point maps to ((a·u + b·v + c) / w, (d·u + e·v + f) / w), w = g·u + h·v + 1
// (Heckbert's square-to-quad). A parallelogram takes the affine branch (g = h = 0); a quad with three corners
// on one line has no map and every point comes out non-finite, which callers skip.
struct SquareToQuad {
    Q_GADGET
    QML_VALUE_TYPE(squareToQuad)

public:
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
    double e = 1.0;
    double f = 0.0;
    double g = 0.0;
    double h = 0.0;

    // |sx| and |sy| below this count as zero: the quad is a parallelogram.
    static constexpr double AFFINE_EPSILON = 1e-12;

    // The identity map (the unit square onto itself).
    SquareToQuad() = default;
    explicit SquareToQuad(const pipeline::FrameQuad& quad);

    pipeline::Point map(double u, double v) const;
    Q_INVOKABLE QPointF map(QPointF p) const;
    Q_INVOKABLE bool isAffine() const { return g == 0.0 && h == 0.0; }
};

}  // namespace tarvelin::app
