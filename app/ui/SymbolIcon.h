#pragma once

#include <memory>

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

class QSvgRenderer;

namespace tarvelin::app {

// One of the app's symbols, drawn in one colour at any size. A symbol is a small SVG file of the module
// (icons/<name>.svg) drawn by Qt's SVG renderer, its view box fitted into the item and centred, keeping its
// aspect. Every paint other than "none" takes the item's `color`, as monochrome template symbols do.
class SymbolIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Whether `name` named a symbol that was found and read.
    Q_PROPERTY(bool valid READ valid NOTIFY nameChanged)

public:
    explicit SymbolIcon(QQuickItem* parent = nullptr);
    ~SymbolIcon() override;

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool valid() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void nameChanged();
    void colorChanged();

private:
    QString name_;
    QColor color_ = Qt::white;
    std::unique_ptr<QSvgRenderer> renderer_;  // null when `name` names no readable symbol
};

}  // namespace tarvelin::app
