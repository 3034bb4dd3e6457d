/*
 * Turns QVariants read back from the settings file into typed values. Each reader accepts the
 * value's own variant type or the exact text the writer produces, and returns nullopt for anything
 * else so callers keep their defaults. The numeric-type check is shared by the text and double
 * readers, and the quad reader hands its text to FrameQuad's parser and then rejects non-finite
 * corners.
 */
#include "settings/StoredValue.h"

#include <cmath>

namespace tarvelin::app::stored {

namespace {

// Only the integer and floating metatypes count. Bool, Char and a number held as text are not
// numbers here, so a stored "3" goes through the string branches instead.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<bool> readBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // INI settings return scalars as strings, so the written forms are matched exactly; "True" or
    // "1" gives nullopt.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QStringLiteral("true")) {
            return true;
        }
        if (text == QStringLiteral("false")) {
            return false;
        }
    }
    return std::nullopt;
}

std::optional<QString> readText(const QVariant& value) {
    // A number becomes its text, for example the int 14 becomes "14", so a value stored as a
    // number still reads as text.
    if (value.typeId() == QMetaType::QString || isNumber(value)) {
        return value.toString();
    }
    return std::nullopt;
}

std::optional<double> readDouble(const QVariant& value) {
    // ok stays false for every other variant type, so the check below rejects those types.
    bool ok = false;
    double number = 0.0;
    if (isNumber(value)) {
        number = value.toDouble(&ok);
    } else if (value.typeId() == QMetaType::QString) {
        // QString::toDouble reads the C locale whatever the user's locale is, as QSettings writes it.
        number = value.toString().toDouble(&ok);
    }
    // Besides failed conversions, NaN and infinities are rejected, so a Double variant holding
    // infinity also gives nullopt.
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<pipeline::FrameQuad> readQuad(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    // The parser takes a UTF-8 string_view; the QByteArray holds those bytes for the duration of
    // the call.
    const QByteArray text = value.toString().toUtf8();
    const std::optional<pipeline::FrameQuad> quad =
        pipeline::FrameQuad::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!quad) {
        return std::nullopt;
    }
    // The reader itself keeps "NaN" and "Infinity"; a corner there would leave the minimap nowhere, so such a
    // stored quad counts as damaged.
    for (const pipeline::Point& corner : quad->corners()) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) {
            return std::nullopt;
        }
    }
    return quad;
}

}  // namespace tarvelin::app::stored
