/*
 * Checks the core's own whitespace set and the trimming and blank tests that use it on UTF-8 text
 * by code point. Also checks that the decoder turns each malformed sequence into U+FFFD, consuming
 * one byte, and that appendUtf8 encodes code points back.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Text.h"

namespace veldrin::core {
namespace {

TEST(Text, WhitespaceSetIsTheCoresOwn) {
    // Included are tab, CR, the 0x1C–0x1F separators, the no-break and other Unicode spaces, and
    // the line and paragraph separators.
    for (char32_t c : {0x09, 0x0D, 0x1C, 0x1F, 0x20, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F,
                       0x205F, 0x3000}) {
        EXPECT_TRUE(isCoreWhitespace(c)) << std::hex << static_cast<unsigned>(c);
    }
    // Excluded are neighbouring controls, 0x85, the zero-width space, 0xFEFF and CJK punctuation
    // next to the ideographic space.
    for (char32_t c : {0x08, 0x0E, 0x1B, 0x21, 0x85, 0x200B, 0xFEFF, 0x3001}) {
        EXPECT_FALSE(isCoreWhitespace(c)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Text, TrimsCoreWhitespaceOverUtf8) {
    EXPECT_EQ(trimWhitespace("  a b \t"), "a b");
    // Multi-byte spaces are removed from both ends while the two-byte é stays whole.
    EXPECT_EQ(trimWhitespace("\u3000\u00A0é\u2003"), "é");
    EXPECT_EQ(trimWhitespace("\x1C"
                             "x"
                             "\x1F"),
              "x");
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" \u2028 "));
    EXPECT_FALSE(isBlank(" \u200B "));  // zero-width space is not whitespace
}

TEST(Text, MalformedUtf8DecodesByteByByteWithoutOverrun) {
    const std::string bad[] = {"\x80",     "\xC3",         "\xE2\x82",         "\xF0\x9F\x98",
                               "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"};
    // A decode of one byte per bad sequence lets a caller step past it, and trimming must return
    // such text as it was without reading past its end.
    for (const std::string& text : bad) {
        const Utf8Char c = decodeUtf8(text, 0);
        EXPECT_EQ(c.codePoint, 0xFFFDu);
        EXPECT_EQ(c.bytes, 1u);
        EXPECT_EQ(trimWhitespace(text), text);
    }
    const std::string emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ(decodeUtf8(emoji, 0).codePoint, 0x1F600u);
    // A code point above U+FFFF takes two UTF-16 units.
    EXPECT_EQ(decodeUtf8(emoji, 0).utf16Units(), 2);
    std::string round;
    appendUtf8(round, 0x1F600);
    appendUtf8(round, 0xE9);
    EXPECT_EQ(round, emoji + "é");
}

}  // namespace
}  // namespace veldrin::core
