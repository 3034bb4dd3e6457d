#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veldrin::core {

// The core's whitespace: U+0009-U+000D, U+001C-U+0020, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029,
// U+202F, U+205F and U+3000.
bool isCoreWhitespace(char32_t c);

// One code point decoded from UTF-8. Malformed input (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a value past U+10FFFF) decodes as U+FFFD over one byte, so every byte is consumed
// and no read goes past the text.
struct Utf8Char {
    char32_t codePoint;
    std::size_t bytes;  // 1..4

    // UTF-16 code units this code point takes (2 for code points past U+FFFF).
    int utf16Units() const { return codePoint > 0xFFFF ? 2 : 1; }
};

// Decodes the code point starting at byte `at` (which must be < text.size()).
Utf8Char decodeUtf8(std::string_view text, std::size_t at);

// Appends the UTF-8 encoding of `c`.
void appendUtf8(std::string& out, char32_t c);

// The text without leading and trailing core whitespace.
std::string_view trimWhitespace(std::string_view text);

// True for the empty text and for text made only of core whitespace.
bool isBlank(std::string_view text);

}  // namespace veldrin::core
