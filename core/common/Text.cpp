/*
 * Implements the core's UTF-8 handling. decodeUtf8 reads one code point from its lead byte and
 * turns any malformed sequence into a one-byte U+FFFD, and appendUtf8 writes a code point back
 * out. trimWhitespace walks the text with decodeUtf8, so whitespace is tested on whole code points
 * rather than on single bytes, and isBlank asks trimWhitespace whether anything remains.
 */
#include "common/Text.h"

namespace veldrin::core {

bool isCoreWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

Utf8Char decodeUtf8(std::string_view text, std::size_t at) {
    constexpr Utf8Char replacement{0xFFFD, 1};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return replacement;
    }
    // This is checked before any continuation byte is read, so a sequence cut short by the end of
    // the text is never read past. Because at < text.size() is the caller's precondition, the
    // subtraction cannot wrap.
    if (text.size() - at < length) {
        return replacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return replacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms fail here. For example, C0 80 decodes to 0, which is below its minimum of
    // 0x80. Surrogates and values past U+10FFFF fail here too.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return replacement;
    }
    return {value, length};
}

// The value picks the 1- to 4-byte form. For example, U+00E9 is below 0x800, so it becomes 0xC3
// 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string_view trimWhitespace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Char c = decodeUtf8(text, begin);
        // A malformed byte decodes as U+FFFD, which is not core whitespace, so stray bytes stop
        // the trim and stay in the result.
        if (!isCoreWhitespace(c.codePoint)) {
            break;
        }
        begin += c.bytes;
    }
    // Scan forward so multi-byte sequences are decoded from their lead byte; remember the last non-blank end.
    std::size_t end = begin;
    for (std::size_t at = begin; at < text.size();) {
        const Utf8Char c = decodeUtf8(text, at);
        at += c.bytes;
        if (!isCoreWhitespace(c.codePoint)) {
            end = at;
        }
    }
    // When the text is all whitespace, begin reaches the end and end stays equal to begin, so the
    // view is empty.
    return text.substr(begin, end - begin);
}

bool isBlank(std::string_view text) {
    return trimWhitespace(text).empty();
}

}  // namespace veldrin::core
