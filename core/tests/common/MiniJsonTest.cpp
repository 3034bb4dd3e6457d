/*
 * Tests MiniJson::parse and the JsonValue accessors: nested values, top-level scalars, lenient
 * number reading, repeated keys, string escapes and raw UTF-8, extra whitespace characters, and
 * the exact exception class and message for malformed text. failureOf runs a parse and turns
 * whatever it throws into a Kind plus the message, so table-driven cases can state both. Positions
 * in messages count UTF-16 code units, and nesting deeper than MiniJson::MAX_DEPTH is refused with
 * an error rather than by running out of stack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/MiniJson.h"

namespace veldrin::core {
namespace {

// One value per exception class that failureOf tells apart; OTHER is any other std::exception, and
// NONE means the parse returned.
enum class Kind { INVALID_ARGUMENT, INVALID_STATE, NUMBER_FORMAT, OUT_OF_RANGE, OTHER, NONE };

// Turns a kind into readable text, so that a wrong kind prints readably in the table check; the
// trailing "?" covers a value outside the enumerators.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::INVALID_ARGUMENT:
            return "invalid argument";
        case Kind::INVALID_STATE:
            return "invalid state";
        case Kind::NUMBER_FORMAT:
            return "number format";
        case Kind::OUT_OF_RANGE:
            return "out of range";
        case Kind::OTHER:
            return "other";
        case Kind::NONE:
            return "no error";
    }
    return "?";
}

struct Failure {
    Kind kind = Kind::NONE;
    std::string message;
};

// Handlers are tried in order and a base handler also catches derived types, so NumberFormatError
// has to come before std::invalid_argument. An exception that is not a std::exception escapes and
// fails the test.
Failure failureOf(std::string_view text) {
    try {
        MiniJson::parse(text);
    } catch (const NumberFormatError& e) {  // before its base, std::invalid_argument
        return {Kind::NUMBER_FORMAT, e.what()};
    } catch (const std::invalid_argument& e) {
        return {Kind::INVALID_ARGUMENT, e.what()};
    } catch (const InvalidStateError& e) {
        return {Kind::INVALID_STATE, e.what()};
    } catch (const std::out_of_range& e) {
        return {Kind::OUT_OF_RANGE, e.what()};
    } catch (const std::exception& e) {
        return {Kind::OTHER, e.what()};
    }
    // A parse that returns gives the default Failure: kind NONE and an empty message.
    return {};
}

TEST(MiniJson, ReadsNestedValues) {
    const JsonValue v =
        MiniJson::parse(R"({"a": [1, 2.5, -3e2], "b": null, "c": "x\ny", "d": {"t": true, "f": false}})");
    // o refers into v, so it is valid only while v lives.
    const JsonObject& o = v.asObject();
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o.at("a"), JsonValue(JsonArray{1.0, 2.5, -300.0}));
    ASSERT_NE(o.find("b"), nullptr);
    EXPECT_TRUE(o.find("b")->isNull());  // present and null, unlike a missing key
    // find returns nullptr for a missing key but a pointer to a null value for "b"; at throws
    // instead, as the accessor test shows.
    EXPECT_EQ(o.find("zz"), nullptr);
    EXPECT_EQ(o.at("c").asString(), "x\ny");
    EXPECT_TRUE(o.at("d").asObject().at("t").asBool());
    EXPECT_FALSE(o.at("d").asObject().at("f").asBool());
    EXPECT_EQ(o.at("a").asArray()[1].asDouble(), 2.5);
}

TEST(MiniJson, ReadsTopLevelScalarsAndEmptyContainers) {
    // Surrounding blanks are skipped, and any value may stand at the top level.
    EXPECT_EQ(MiniJson::parse("  true \n"), JsonValue(true));
    EXPECT_TRUE(MiniJson::parse("null").isNull());
    EXPECT_EQ(MiniJson::parse("[]"), JsonValue(JsonArray{}));
    EXPECT_EQ(MiniJson::parse("{ }"), JsonValue(JsonObject{}));
    EXPECT_EQ(MiniJson::parse("\"\""), JsonValue(""));
    EXPECT_EQ(MiniJson::parse("[[],{}]"), JsonValue(JsonArray{JsonArray{}, JsonObject{}}));
}

// Leading zeros, a trailing dot and a dot with no integer digit are all accepted, and 1e400
// overflows to infinity rather than failing.
TEST(MiniJson, NumbersAreDoublesReadLeniently) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"5", 5.0},      {"-3", -3.0},        {"01", 1.0},  {"1.", 1.0},  {"-.5", -0.5},
        {"2E+2", 200.0}, {"1e400", INFINITY}, {"-0", -0.0}, {"0.1", 0.1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MiniJson::parse(c.text), JsonValue(c.value)) << c.text;
    }
    // -0.0 == 0.0 as doubles, but JsonValue equality compares bit patterns, so the two differ.
    EXPECT_NE(MiniJson::parse("-0"), JsonValue(0.0));  // numbers compare by bit pattern
    // The int 7 in the initializer becomes the number 7.0.
    EXPECT_EQ(MiniJson::parse("[7]"), JsonValue(JsonArray{7}));
}

TEST(MiniJson, ObjectsKeepFirstInsertionOrder) {
    const JsonValue v = MiniJson::parse(R"({"k": 1, "b": 2, "k": 3, "a": 4})");
    const JsonObject& o = v.asObject();
    std::vector<std::string> keys;
    std::vector<double> values;
    for (const auto& [key, value] : o) {
        keys.push_back(key);
        values.push_back(value.asDouble());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"k", "b", "a"}));  // the repeated key keeps its first place...
    EXPECT_EQ(values, (std::vector<double>{3, 2, 4}));           // ...and takes the last value
    // keyAt follows insertion order: "k" kept slot 0 despite its repeat, so slot 2 is "a".
    EXPECT_EQ(o.keyAt(2), "a");
}

TEST(MiniJson, StringEscapes) {
    const struct {
        const char* json;
        std::string text;
    } cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u00C9")", "\u00e9\u00c9"},
        {R"("\u0000")", std::string(1, '\0')},
        {R"("\ud83d\ude00")", "\U0001F600"},              // a surrogate pair is one code point
        {R"("\ud83dx")", "\uFFFDx"},                      // lone high surrogate
        {R"("\ude00")", "\uFFFD"},                        // lone low surrogate
        {R"("a\ud83d")", "a\uFFFD"},                      // high surrogate at the end of the string
        {R"("\ud83d\ud83d\ude00")", "\uFFFD\U0001F600"},  // a second high surrogate replaces the first
        {R"("\ud83d\n")", "\uFFFD\n"},
        {"\"tab\tand\x01raw\"", "tab\tand\x01raw"},  // control characters are taken as they are
        {"\"\xF0\x9F\x98\x80\"", "\U0001F600"},      // UTF-8 passes through
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MiniJson::parse(c.json).asString(), c.text) << c.json;
    }
}

TEST(MiniJson, MalformedUtf8BecomesReplacementCharacters) {
    // Each bad byte becomes one U+FFFD: the stray \xFF and the lead byte \xC3, which has no
    // continuation byte, give two.
    EXPECT_EQ(MiniJson::parse("\"a\xFF\xC3\"").asString(), "a\uFFFD\uFFFD");
    // A cut-off three-byte sequence also yields two replacement characters.
    EXPECT_EQ(MiniJson::parse("\"\xE2\x82\"").asString(), "\uFFFD\uFFFD");  // truncated sequence
    // Outside a string the replaced character appears in the unexpected-character message at pos
    // 0.
    EXPECT_EQ(failureOf("\xFF").message, "Carácter inesperado '\uFFFD' en pos 0");
}

TEST(MiniJson, CoreWhitespaceSeparatesTokens) {
    // No-break space, ideographic space, line separator and the information separators count as blanks.
    EXPECT_EQ(MiniJson::parse("\u00A0[\u30001,\u2028 2\x1C]\u3000"), JsonValue(JsonArray{1.0, 2.0}));
    // U+0085 is not taken as a blank, so it is reported as an unexpected character, which is an
    // InvalidStateError.
    EXPECT_EQ(failureOf("[1,\u00852]").kind, Kind::INVALID_STATE);  // NEL is not core whitespace
}

// Truncated input splits between two kinds: "[1," gives "JSON incompleto", while "[1", "[" and an
// unclosed string read past the end and throw out_of_range.
TEST(MiniJson, FailuresCarryTheirKindAndPosition) {
    const struct {
        const char* json;
        Kind kind;
        const char* message;  // nullptr: only the kind matters
    } cases[] = {
        {"", Kind::INVALID_ARGUMENT, "JSON incompleto"},
        {" \t ", Kind::INVALID_ARGUMENT, "JSON incompleto"},
        {"[1,", Kind::INVALID_ARGUMENT, "JSON incompleto"},
        {R"({"a":)", Kind::INVALID_ARGUMENT, "JSON incompleto"},
        {R"({"a" 1})", Kind::INVALID_ARGUMENT, "Se esperaba ':' en pos 5"},
        {"tru", Kind::INVALID_ARGUMENT, "Literal inválido en pos 0"},
        {"[nul]", Kind::INVALID_ARGUMENT, "Literal inválido en pos 1"},
        {"True", Kind::INVALID_STATE, "Carácter inesperado 'T' en pos 0"},
        {R"({"a":1,})", Kind::INVALID_ARGUMENT, "Se esperaba string en pos 7"},
        {"{a:1}", Kind::INVALID_ARGUMENT, "Se esperaba string en pos 1"},
        {"1 2", Kind::INVALID_ARGUMENT, "JSON con basura al final (pos 2)"},
        {"{} x", Kind::INVALID_ARGUMENT, "JSON con basura al final (pos 3)"},
        {"[1 2]", Kind::INVALID_STATE, "Se esperaba ',' o ']' en pos 3"},
        {R"({"a":1 "b":2})", Kind::INVALID_STATE, "Se esperaba ',' o '}' en pos 7"},
        {"[1,]", Kind::INVALID_STATE, "Carácter inesperado ']' en pos 3"},
        {"}", Kind::INVALID_STATE, "Carácter inesperado '}' en pos 0"},
        {R"("\x")", Kind::INVALID_STATE, "Escape inválido \\x"},
        {"\"\\\u00e9\"", Kind::INVALID_STATE, "Escape inválido \\\u00e9"},
        {"-", Kind::NUMBER_FORMAT, nullptr},
        {"1.2.3", Kind::NUMBER_FORMAT, nullptr},
        {"1e", Kind::NUMBER_FORMAT, nullptr},
        {"--1", Kind::NUMBER_FORMAT, nullptr},
        {"-Infinity", Kind::NUMBER_FORMAT, nullptr},
        {"\u0663", Kind::NUMBER_FORMAT, nullptr},      // Arabic-Indic three starts a number...
        {"[1\u0966]", Kind::NUMBER_FORMAT, nullptr},   // ...and Devanagari zero continues one
        {"\uFF11", Kind::NUMBER_FORMAT, nullptr},      // fullwidth one
        {"\U0001D7CE", Kind::NUMBER_FORMAT, nullptr},  // mathematical bold zero, outside the BMP
        {"NaN", Kind::INVALID_STATE, "Carácter inesperado 'N' en pos 0"},
        {R"("\u00G0")", Kind::NUMBER_FORMAT, ""},
        {R"("\u12"x)", Kind::NUMBER_FORMAT, ""},     // four units are taken, quote included
        {R"("\u12")", Kind::OUT_OF_RANGE, nullptr},  // fewer than four units left
        {"\"abc", Kind::OUT_OF_RANGE, nullptr},
        {"\"abc\\", Kind::OUT_OF_RANGE, nullptr},
        {"[", Kind::OUT_OF_RANGE, nullptr},
        {"{", Kind::OUT_OF_RANGE, nullptr},
        {"[1", Kind::OUT_OF_RANGE, nullptr},
        {R"({"a")", Kind::OUT_OF_RANGE, nullptr},
        {R"({"a":1)", Kind::OUT_OF_RANGE, nullptr},
        {R"({"a":1,)", Kind::OUT_OF_RANGE, nullptr},
    };
    // Kinds are compared through their names so a mismatch prints readable text; the message is
    // checked only when the case gives one.
    for (const auto& c : cases) {
        const Failure f = failureOf(c.json);
        EXPECT_EQ(kindName(f.kind), std::string(kindName(c.kind))) << c.json << " -> " << f.message;
        if (c.message != nullptr) {
            EXPECT_EQ(f.message, c.message) << c.json;
        }
    }
}

TEST(MiniJson, PositionsCountUtf16CodeUnits) {
    // é is two bytes but one unit; the emoji is four bytes and two units.
    EXPECT_EQ(failureOf("[\"\u00e9\" x]").message, "Se esperaba ',' o ']' en pos 5");
    // The emoji takes units 1 and 2, so the trailing x is at 5.
    EXPECT_EQ(failureOf("\"\U0001F600\" x").message, "JSON con basura al final (pos 5)");
    // The escaped pair spans units 2 to 13, the quote is 14, the comma 15 and U+3000 16, so tru
    // starts at 17.
    EXPECT_EQ(failureOf("[\"\\ud83d\\ude00\",\u3000tru]").message, "Literal inválido en pos 17");
}

TEST(MiniJson, NestingIsLimitedInsteadOfExhaustingTheStack) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Exactly MAX_DEPTH nested arrays still parse; one more fails, and the message names the first
    // bracket past the limit.
    EXPECT_TRUE(MiniJson::parse(nested(MiniJson::MAX_DEPTH)).isArray());
    const Failure tooDeep = failureOf(nested(MiniJson::MAX_DEPTH + 1));
    EXPECT_EQ(tooDeep.kind, Kind::INVALID_ARGUMENT);
    EXPECT_EQ(tooDeep.message, "JSON demasiado anidado (pos 512)");
    // A million braces fail at once at pos 1, because an object needs a string key before anything
    // can nest.
    EXPECT_EQ(failureOf(std::string(1'000'000, '{')).message, "Se esperaba string en pos 1");  // a key first
    // A million brackets stop at the same depth limit instead of recursing through all of them.
    EXPECT_EQ(failureOf(std::string(1'000'000, '[')).message, "JSON demasiado anidado (pos 512)");
    std::string objects;
    for (int i = 0; i < 600; ++i) {
        objects += "{\"k\":";
    }
    // Each "{\"k\":" is 5 units, so the object past the limit begins at 512·5 = 2560.
    EXPECT_EQ(failureOf(objects).message, "JSON demasiado anidado (pos 2560)");
}

// Each typed accessor throws InvalidStateError on a value of another type, and at on a missing key
// throws std::out_of_range.
TEST(MiniJson, AccessorsRejectOtherTypes) {
    const JsonValue number = MiniJson::parse("1");
    EXPECT_THROW(number.asString(), InvalidStateError);
    EXPECT_THROW(number.asBool(), InvalidStateError);
    EXPECT_THROW(MiniJson::parse("null").asDouble(), InvalidStateError);
    EXPECT_THROW(MiniJson::parse("[]").asObject(), InvalidStateError);
    EXPECT_THROW(MiniJson::parse("{}").asArray(), InvalidStateError);
    EXPECT_THROW(MiniJson::parse("{}").asObject().at("missing"), std::out_of_range);
    EXPECT_EQ(number.type(), JsonValue::Type::NUMBER);
}

}  // namespace
}  // namespace veldrin::core
