#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "tarvelin/pipeline/facade/EngineTypes.h"

namespace tarvelin::app::qml {

// The alert levels by name in QML (AlertLevel.DANGER, …), for the numbers the app model publishes
// (AppModel::lastAlertLevel): the same values as pipeline::AlertLevel.
namespace AlertLevels {
Q_NAMESPACE
QML_NAMED_ELEMENT(AlertLevel)

enum Level {
    UNKNOWN = static_cast<int>(pipeline::AlertLevel::UNKNOWN),
    INFO = static_cast<int>(pipeline::AlertLevel::INFO),
    WARNING = static_cast<int>(pipeline::AlertLevel::WARNING),
    DANGER = static_cast<int>(pipeline::AlertLevel::DANGER),
};
Q_ENUM_NS(Level)

}  // namespace AlertLevels

}  // namespace tarvelin::app::qml
