#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace tarvelin::app {

// Number formats the screens show, done as C's printf does them so that rounding is the same everywhere.
class ScreenFormats : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The camera zoom as "%.1f×", e.g. "2.5×".
    Q_INVOKABLE static QString zoom(double factor) {
        return QString::asprintf("%.1f", factor) + QStringLiteral("×");
    }
};

}  // namespace tarvelin::app
