/*
 * Turns doubles and floats into text, and decimal text into doubles. Formatting takes the shortest
 * round-trip digits from std::to_chars in scientific form. It lays them out as plain decimal for
 * exponents -3 to 6 and as d.dddEx otherwise, always with a point and at least one fractional
 * digit; NaN, the infinities and the signed zeros get fixed words. parseDecimal checks the grammar
 * itself, reads the value with std::from_chars, and sorts out-of-range results into infinity or
 * zero by the position of the first significant digit.
 */
#include "veldrin/core/common/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "veldrin/core/common/Errors.h"

namespace veldrin::core {
namespace {

// Lays out shortest scientific digits ("d.ddde±x" from std::to_chars) in the core's two layouts.
std::string layOut(std::string_view scientific) {
    std::string_view text = scientific;
    std::string out;
    // The sign is copied and stripped so that the digit and exponent handling sees only d.ddde±x.
    if (!text.empty() && text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    const auto ePos = text.find('e');
    const std::string_view mantissa = text.substr(0, ePos);
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped. ePos is always found here
    // because formatReal only passes finite nonzero values, whose scientific form always has an
    // exponent.
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    if (exponent >= -3 && exponent < 7) {
        // Plain decimal: the point sits after digit (exponent + 1).
        if (exponent < 0) {
            // For 1.5e-03: "0.", then -(-3) - 1 = 2 zeros, then the digits 15, giving 0.0015.
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto intDigits = static_cast<std::size_t>(exponent + 1);
            // For 1e+06: digits "1" and intDigits 7, so six zeros are added, giving 1000000.0.
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
                out += ".0";
            } else {
                // For 1.2345e+02: digits 12345 and intDigits 3, giving 123.45.
                out += digits.substr(0, intDigits);
                out += '.';
                out += digits.substr(intDigits);
            }
        }
        return out;
    }
    // Outside that range, 1.2e+07 becomes 1.2E7, and 1e-04 becomes 1.0E-4 because a lone digit
    // gets .0.
    out += digits.front();
    out += '.';
    out += digits.size() > 1 ? digits.substr(1) : std::string("0");
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

template <class Real>
std::string formatReal(Real v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Infinity" : "-Infinity";
    }
    if (v == 0) {
        // Zero keeps its sign.
        return std::signbit(v) ? "-0.0" : "0.0";
    }
    char buffer[64];
    // With no precision given, to_chars yields the shortest digits that read back to the same
    // Real, so 0.1f lays out as 0.1 rather than as its double expansion.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    return layOut(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void notANumber(std::string_view text) {
    throw NumberFormatError("Número inválido: \"" + std::string(text) + "\"");
}

}  // namespace

std::string formatDouble(double v) {
    return formatReal(v);
}

std::string formatFloat(float v) {
    return formatReal(v);
}

double parseDecimal(std::string_view text) {
    std::string_view rest = text;
    bool negative = false;
    // One sign is taken here and applied at the end, because from_chars rejects '+'. NaN ignores
    // the sign, so "-NaN" reads as NaN.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (rest == "NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (rest == "Infinity") {
        return sign * std::numeric_limits<double>::infinity();
    }
    // Grammar check: digits [ '.' digits ] [ (e|E) [sign] digits ], with at least one mantissa digit.
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    std::size_t leadingZeros = 0;   // zeros before the first significant digit, point ignored
    std::size_t integerDigits = 0;  // digits before the point
    bool seenSignificant = false;
    while (i < rest.size() && isAsciiDigit(rest[i])) {
        ++integerDigits;
        ++mantissaDigits;
        if (!seenSignificant && rest[i] == '0') {
            ++leadingZeros;
        } else {
            seenSignificant = true;
        }
        ++i;
    }
    if (i < rest.size() && rest[i] == '.') {
        ++i;
        while (i < rest.size() && isAsciiDigit(rest[i])) {
            ++mantissaDigits;
            if (!seenSignificant && rest[i] == '0') {
                ++leadingZeros;
            } else {
                seenSignificant = true;
            }
            ++i;
        }
    }
    // Rejects "", "-", "." and "e5", none of which has a mantissa digit.
    if (mantissaDigits == 0) {
        notANumber(text);
    }
    long long exponent = 0;
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) {
            negativeExponent = rest[i] == '-';
            ++i;
        }
        const std::size_t firstExponentDigit = i;
        while (i < rest.size() && isAsciiDigit(rest[i])) {
            // Digits past this cap are still consumed but no longer added, which keeps exponent in
            // range; any exponent this large is already far beyond what a double can hold.
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (rest[i] - '0');
            }
            ++i;
        }
        // Catches "1e" and "1e+", which have no exponent digits.
        if (i == firstExponentDigit) {
            notANumber(text);
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    // Any leftover character, such as a second point or a non-ASCII digit, fails the whole text.
    if (i != rest.size()) {
        notANumber(text);
    }
    // An all-zero mantissa returns a signed zero without calling from_chars, so "-0e999" gives
    // -0.0.
    if (!seenSignificant) {
        return sign * 0.0;
    }
    double value = 0.0;
    const auto result =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // The decimal exponent of the first significant digit tells overflow from underflow.
        const long long magnitude =
            static_cast<long long>(integerDigits) - static_cast<long long>(leadingZeros) + exponent;
        return magnitude > 0 ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;
    }
    if (result.ec != std::errc() || result.ptr != rest.data() + rest.size()) {
        notANumber(text);
    }
    return sign * value;
}

}  // namespace veldrin::core
