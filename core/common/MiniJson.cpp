#include "veldrin/core/common/MiniJson.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <string>

#include "common/Text.h"
#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/NumberText.h"

namespace veldrin::core {

// ---- values --------------------------------------------------------------------------------------------

const JsonValue* JsonObject::find(std::string_view key) const {
    const auto it = index_.find(key);
    // Returns null for a missing key; at() turns that case into an exception.
    return it == index_.end() ? nullptr : &values_[it->second];
}

const JsonValue& JsonObject::at(std::string_view key) const {
    const JsonValue* value = find(key);
    if (value == nullptr) {
        throw std::out_of_range("Clave JSON ausente: " + std::string(key));
    }
    return *value;
}

void JsonObject::set(std::string key, JsonValue value) {
    // A new key gets the next slot, keys_.size(), so keys_ and values_ stay parallel. A repeated
    // key keeps its first position and only its value is replaced, so {"a":1,"a":2} holds one
    // member, a = 2.
    const auto [it, inserted] = index_.try_emplace(key, keys_.size());
    if (inserted) {
        keys_.push_back(std::move(key));
        values_.push_back(std::move(value));
    } else {
        values_[it->second] = std::move(value);
    }
}

bool operator==(const JsonObject& a, const JsonObject& b) {
    // Members are compared slot by slot, so the same members set in a different order are unequal.
    return a.keys_ == b.keys_ && a.values_ == b.values_;
}

namespace {

[[noreturn]] void wrongType(const char* expected) {
    throw InvalidStateError(std::string("Valor JSON de otro tipo: se esperaba ") + expected);
}

}  // namespace

bool JsonValue::asBool() const {
    // A kind mismatch throws InvalidStateError naming the expected kind before std::get is
    // reached; the other accessors follow the same pattern.
    if (!isBool()) {
        wrongType("booleano");
    }
    return std::get<bool>(value_);
}

double JsonValue::asDouble() const {
    if (!isNumber()) {
        wrongType("número");
    }
    return std::get<double>(value_);
}

const std::string& JsonValue::asString() const {
    if (!isString()) {
        wrongType("texto");
    }
    return std::get<std::string>(value_);
}

const JsonArray& JsonValue::asArray() const {
    if (!isArray()) {
        wrongType("lista");
    }
    return std::get<JsonArray>(value_);
}

const JsonObject& JsonValue::asObject() const {
    if (!isObject()) {
        wrongType("objeto");
    }
    return std::get<JsonObject>(value_);
}

bool operator==(const JsonValue& a, const JsonValue& b) {
    // Different alternatives are never equal, so a number never equals a string.
    if (a.value_.index() != b.value_.index()) {
        return false;
    }
    // Numbers compare by bit pattern rather than by the double == that the variant comparison
    // would use: a NaN equals a NaN with the same bits, while 0.0 and -0.0 differ.
    if (a.isNumber()) {
        return std::bit_cast<std::uint64_t>(std::get<double>(a.value_)) ==
               std::bit_cast<std::uint64_t>(std::get<double>(b.value_));
    }
    return a.value_ == b.value_;
}

// ---- reader --------------------------------------------------------------------------------------------

namespace {

// First code point of every run of ten Unicode decimal digits (general category Nd, Unicode 15.0). A JSON
// number token may start with any of them; the decimal reader then rejects the non-ASCII ones.
constexpr std::array<char32_t, 68> DIGIT_ZEROS{
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

bool isDecimalDigit(char32_t c) {
    // ASCII is decided without the table.
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    // The last run starting at or below c.
    const auto after = std::upper_bound(DIGIT_ZEROS.begin(), DIGIT_ZEROS.end(), c);
    // after == begin means c lies below every run start. Otherwise c is a digit when it is 0 to 9
    // above the last start, since each run holds ten code points: a start z covers z … z + 9.
    return after != DIGIT_ZEROS.begin() && c - *(after - 1) <= 9;
}

int hexValue(char32_t c) {
    // Base-16 value of an ASCII hex digit, or -1 for anything else, including fullwidth and other
    // non-ASCII digits.
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A' + 10);
    }
    return -1;
}

bool isHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Written in place of lone surrogates, which UTF-8 cannot hold.
constexpr char32_t REPLACEMENT = 0xFFFD;

// Builds a string's UTF-8 text from code points and from the UTF-16 code units of \u escapes.
class StringBuilder {
public:
    void appendCodePoint(char32_t c) {
        // A literal character ends any pending high surrogate, which is then written as U+FFFD.
        flushPending();
        appendUtf8(text_, c);
    }

    void appendCodeUnit(std::uint32_t unit) {
        if (pendingHigh_ != 0 && isLowSurrogate(unit)) {
            appendUtf8(text_, 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh_ = 0;
            return;
        }
        flushPending();
        // A high unit waits for the next unit. Zero means nothing is waiting, which works because
        // no high surrogate is zero.
        if (isHighSurrogate(unit)) {
            pendingHigh_ = unit;
        } else {
            // A low unit with no high unit before it becomes U+FFFD.
            appendUtf8(text_, isLowSurrogate(unit) ? REPLACEMENT : static_cast<char32_t>(unit));
        }
    }

    std::string finish() {
        // A high surrogate still waiting at the closing quote also becomes U+FFFD.
        flushPending();
        return std::move(text_);
    }

private:
    void flushPending() {
        if (pendingHigh_ != 0) {
            appendUtf8(text_, REPLACEMENT);
            pendingHigh_ = 0;
        }
    }

    std::string text_;
    std::uint32_t pendingHigh_ = 0;
};

// Recursive-descent reader. `at` is the byte index into the UTF-8 text, `pos` the same place counted in
// UTF-16 code units, which is what messages report.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    JsonValue parseDocument() {
        // Whitespace is allowed on both sides of the single top-level value. Anything else after
        // it is rejected, so "1 2" fails at pos 2.
        ws();
        JsonValue result = value();
        ws();
        if (at_ < text_.size()) {
            throw std::invalid_argument("JSON con basura al final (pos " + std::to_string(pos_) + ")");
        }
        return result;
    }

private:
    bool atEnd() const { return at_ >= text_.size(); }

    // The character at the current place; reading past the end is an index error.
    Utf8Char peek() const {
        // Every reader that needs another character goes through peek, so text that ends early,
        // such as an unclosed string or array, surfaces as std::out_of_range rather than as a
        // syntax error.
        if (atEnd()) {
            throw std::out_of_range("JSON cortado en pos " + std::to_string(pos_));
        }
        return decodeUtf8(text_, at_);
    }

    void advance(const Utf8Char& c) {
        // at_ moves by the encoded byte length and pos_ by the UTF-16 length, so a four-byte
        // character moves pos_ by 2.
        at_ += c.bytes;
        pos_ += c.utf16Units();
    }

    // Consumes one ASCII character known to be at the current place.
    void advanceAscii() {
        ++at_;
        ++pos_;
    }

    void ws() {
        while (!atEnd()) {
            const Utf8Char c = decodeUtf8(text_, at_);
            if (!isCoreWhitespace(c.codePoint)) {
                return;
            }
            advance(c);
        }
    }

    JsonValue value() {
        ws();
        if (atEnd()) {
            throw std::invalid_argument("JSON incompleto");
        }
        const Utf8Char c = decodeUtf8(text_, at_);
        // The first character picks the branch. t, f and n commit to their literal, so "nul" fails
        // in lit rather than here.
        switch (c.codePoint) {
            case '"':
                return str();
            case '[':
                return array();
            case '{':
                return object();
            case 't':
                return lit("true", JsonValue(true));
            case 'f':
                return lit("false", JsonValue(false));
            case 'n':
                return lit("null", JsonValue());
            default:
                break;
        }
        // A leading '+' or '.' does not start a number and falls through to the
        // unexpected-character error.
        if (c.codePoint == '-' || isDecimalDigit(c.codePoint)) {
            return number();
        }
        std::string message = "Carácter inesperado '";
        appendUtf8(message, c.codePoint);
        message += "' en pos " + std::to_string(pos_);
        throw InvalidStateError(message);
    }

    void enter() {
        // depth_ counts the open arrays and objects. The check runs before entering, so at most
        // MAX_DEPTH containers can be nested, which bounds the recursion.
        if (depth_ >= MiniJson::MAX_DEPTH) {
            throw std::invalid_argument("JSON demasiado anidado (pos " + std::to_string(pos_) + ")");
        }
        ++depth_;
    }

    JsonValue array() {
        enter();
        advanceAscii();
        ws();
        JsonArray items;
        // Using peek here makes "[" at the very end an out_of_range error.
        if (peek().codePoint == ']') {
            advanceAscii();
            // Each successful return undoes the increment made by enter().
            --depth_;
            return items;
        }
        while (true) {
            // A trailing comma, as in [1,], reaches value() with ']' and fails as an unexpected
            // character.
            items.push_back(value());
            ws();
            const char32_t c = peek().codePoint;
            if (c == ',') {
                advanceAscii();
            } else if (c == ']') {
                advanceAscii();
                --depth_;
                return items;
            } else {
                throw InvalidStateError("Se esperaba ',' o ']' en pos " + std::to_string(pos_));
            }
        }
    }

    JsonValue object() {
        enter();
        advanceAscii();
        ws();
        JsonObject members;
        if (peek().codePoint == '}') {
            advanceAscii();
            --depth_;
            return members;
        }
        while (true) {
            ws();
            // Keys must be strings: in {"a":1,} str() meets '}' and throws std::invalid_argument.
            std::string key = str();
            ws();
            if (peek().codePoint != ':') {
                throw std::invalid_argument("Se esperaba ':' en pos " + std::to_string(pos_));
            }
            advanceAscii();
            members.set(std::move(key), value());
            ws();
            const char32_t c = peek().codePoint;
            if (c == ',') {
                advanceAscii();
            } else if (c == '}') {
                advanceAscii();
                --depth_;
                return members;
            } else {
                throw InvalidStateError("Se esperaba ',' o '}' en pos " + std::to_string(pos_));
            }
        }
    }

    JsonValue lit(std::string_view word, JsonValue result) {
        // substr stops at the end of the text, so a cut-off word such as "tru" compares unequal
        // and throws instead of reading past the end.
        if (text_.substr(at_, word.size()) != word) {
            throw std::invalid_argument("Literal inválido en pos " + std::to_string(pos_));
        }
        // The literal words are ASCII, so bytes and UTF-16 units advance alike.
        at_ += word.size();
        pos_ += static_cast<std::int64_t>(word.size());
        return result;
    }

    JsonValue number() {
        // Takes the longest run of characters that may appear in a number, with signs allowed
        // anywhere, and leaves every check to parseDecimal. For example, "1-2" becomes one token,
        // which parseDecimal rejects.
        const std::size_t start = at_;
        // value() only calls here on '-' or a digit, so text_[at_] exists.
        if (text_[at_] == '-') {
            advanceAscii();
        }
        while (!atEnd()) {
            const Utf8Char c = decodeUtf8(text_, at_);
            const bool numeric = isDecimalDigit(c.codePoint) || c.codePoint == '.' || c.codePoint == 'e' ||
                                 c.codePoint == 'E' || c.codePoint == '+' || c.codePoint == '-';
            if (!numeric) {
                break;
            }
            advance(c);
        }
        return JsonValue(parseDecimal(text_.substr(start, at_ - start)));
    }

    std::string str() {
        // str() also reads object keys, which is why it checks for the opening quote.
        if (peek().codePoint != '"') {
            throw std::invalid_argument("Se esperaba string en pos " + std::to_string(pos_));
        }
        advanceAscii();
        StringBuilder out;
        while (true) {
            const Utf8Char c = peek();
            advance(c);
            if (c.codePoint == '"') {
                return out.finish();
            }
            if (c.codePoint != '\\') {
                // Apart from the quote and the backslash, every character is copied as its code
                // point.
                out.appendCodePoint(c.codePoint);
                continue;
            }
            const Utf8Char e = peek();
            advance(e);
            switch (e.codePoint) {
                case '"':
                case '\\':
                case '/':
                    out.appendCodePoint(e.codePoint);
                    break;
                case 'b':
                    out.appendCodePoint(0x08);
                    break;
                case 'f':
                    out.appendCodePoint(0x0C);
                    break;
                case 'n':
                    out.appendCodePoint(0x0A);
                    break;
                case 'r':
                    out.appendCodePoint(0x0D);
                    break;
                case 't':
                    out.appendCodePoint(0x09);
                    break;
                case 'u':
                    out.appendCodeUnit(hexUnit());
                    break;
                default: {
                    std::string message = "Escape inválido \\";
                    appendUtf8(message, e.codePoint);
                    throw InvalidStateError(message);
                }
            }
        }
    }

    // The four UTF-16 code units after "\u" as one base-16 unit. All four are taken first: a text that ends
    // before them is an index error; units that are not all ASCII hex digits are a number-format error.
    std::uint32_t hexUnit() {
        // scan moves ahead without touching at_, so on either error the parser's place stays at
        // the first of the four units.
        std::size_t scan = at_;
        int units = 0;
        bool allHex = true;
        std::uint32_t unit = 0;
        while (units < 4) {
            if (scan >= text_.size()) {
                throw std::out_of_range("JSON cortado en pos " + std::to_string(pos_ + units));
            }
            const Utf8Char c = decodeUtf8(text_, scan);
            const int digit = hexValue(c.codePoint);
            allHex = allHex && digit >= 0;
            unit = unit * 16 + static_cast<std::uint32_t>(std::max(digit, 0));
            // A character outside the BMP counts as two units.
            units += c.utf16Units();
            scan += c.bytes;
        }
        if (!allHex) {
            throw NumberFormatError("");
        }
        at_ = scan;
        pos_ += 4;
        return unit;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::int64_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

JsonValue MiniJson::parse(std::string_view utf8Text) {
    // Each call uses a fresh Parser, so no depth or position carries over from one parse to the
    // next.
    return Parser(utf8Text).parseDocument();
}

}  // namespace veldrin::core
