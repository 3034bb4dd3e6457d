#pragma once

#include <string>
#include <string_view>

namespace veldrin::core {

// The core's text form of a number: the fewest significant digits that read back to the same value, laid out
// as plain decimal with at least one fractional digit when 1e-3 <= |v| < 1e7 ("0.25", "1.0", "-0.004"), and
// as d.dddE±n otherwise ("1.0E-4", "2.5E7"); "0.0", "-0.0", "NaN", "Infinity", "-Infinity".
std::string formatDouble(double v);

// The same layout with the shortest digits of a 32-bit float ("0.3529412", "340.0").
std::string formatFloat(float v);

// Reads a decimal number: optional sign, digits, optional fraction, optional exponent ("1.", ".5", "-.5",
// "+1", "2.5e-3"), or NaN / Infinity with an optional sign. Overflow gives ±Infinity, underflow a signed
// zero. Anything else - blanks, hexadecimal, type suffixes, non-ASCII digits - fails with NumberFormatError.
double parseDecimal(std::string_view text);

}  // namespace veldrin::core
