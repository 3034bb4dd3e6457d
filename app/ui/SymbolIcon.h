#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QString>

namespace tarvelin::app {

// One of the app's symbols, drawn in one colour at any size. A symbol is a small SVG file of the module
// (icons/<name>.svg, 24×24 view box) in the subset our symbols use: <path d="…"> with the commands
// M L H V C S Q T Z (absolute and relative) and <circle>, each filled and/or stroked; every paint other
// than "none" takes the item's `color`, as monochrome template symbols do. No SVG library is needed.
class SymbolIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Whether `name` named a symbol that was found and read.
    Q_PROPERTY(bool valid READ valid NOTIFY nameChanged)

public:
    explicit SymbolIcon(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool valid() const { return !shapes_.isEmpty(); }

    void paint(QPainter* painter) override;

    // One drawable piece of a symbol, in view-box units.
    struct Shape {
        QPainterPath path;
        bool filled = false;
        double strokeWidth = 0.0;  // 0: not stroked
        Qt::PenCapStyle cap = Qt::FlatCap;
        Qt::PenJoinStyle join = Qt::MiterJoin;
    };
    struct Symbol {
        QRectF viewBox;
        QList<Shape> shapes;
    };
    // Reads a symbol from SVG text; an empty symbol when nothing could be read.
    static Symbol parse(const QByteArray& svg);

Q_SIGNALS:
    void nameChanged();
    void colorChanged();

private:
    QString name_;
    QColor color_ = Qt::white;
    QRectF viewBox_;
    QList<Shape> shapes_;
};

// The path of an SVG path-data string ("M3 4 L5 6 Z") in the subset SymbolIcon reads; an unknown command
// ends the path there.
QPainterPath svgPathData(const QString& data);

}  // namespace tarvelin::app
