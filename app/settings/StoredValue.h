#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "tarvelin/pipeline/rectification/FrameQuad.h"

// Typed reading of values that come back from the settings file. The file may have been edited, written by
// another version or damaged, and an INI file gives every scalar back as text, so each reader accepts the
// value's own type and the exact text our writer produces for it, and nothing else: an absent result means
// "use the default".
namespace tarvelin::app::stored {

// A Boolean, or its written form "true" / "false" exactly ("1", "yes", "on" are not Booleans).
std::optional<bool> readBool(const QVariant& value);

// A text, or a number's text form (what a text getter gives for a stored number). Lists, byte arrays and
// other variants are not texts.
std::optional<QString> readText(const QVariant& value);

// A finite double, or text that reads as one in the C locale.
std::optional<double> readDouble(const QVariant& value);

// The quad's stored text form; absent when it does not parse or a coordinate is not finite.
std::optional<pipeline::FrameQuad> readQuad(const QVariant& value);

}  // namespace tarvelin::app::stored
