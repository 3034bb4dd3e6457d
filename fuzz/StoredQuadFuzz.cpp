// Feeds the settings store's reader of the stored quad text (stored::readQuad, what a settings file holds
// under "quadSensor") arbitrary UTF-8. It must never crash or throw; a quad it reads has finite corners and
// reads back from its own stored form as the same quad.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <QString>
#include <QVariant>

#include "settings/StoredValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvelin;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto quad = app::stored::readQuad(QVariant(text));
    if (!quad) {
        return 0;
    }
    for (const pipeline::Point& corner : quad->corners()) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) {
            __builtin_trap();
        }
    }
    if (app::stored::readQuad(QVariant(QString::fromStdString(quad->serialized()))) != quad) {
        __builtin_trap();
    }
    return 0;
}
