#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace veldrin::core {

class JsonValue;

// A JSON array: values in order.
using JsonArray = std::vector<JsonValue>;

// A JSON object: members in first-insertion order. Setting a key that is already present keeps its position
// and replaces its value.
class JsonObject {
public:
    // The value of key, or nullptr when the key is missing (a key mapped to null gives a null value).
    const JsonValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value of key; std::out_of_range when the key is missing.
    const JsonValue& at(std::string_view key) const;

    // Inserts at the end, or replaces the value in place when the key is present.
    void set(std::string key, JsonValue value);

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const std::string& keyAt(std::size_t i) const { return keys_.at(i); }
    const JsonValue& valueAt(std::size_t i) const;

    // Ordered iteration yields (key, value) pairs of references.
    class const_iterator {
    public:
        using value_type = std::pair<const std::string&, const JsonValue&>;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const JsonObject* object, std::size_t index) : object_(object), index_(index) {}
        value_type operator*() const;
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& o) const { return object_ == o.object_ && index_ == o.index_; }

    private:
        const JsonObject* object_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, keys_.size()}; }

    // Same members in the same order with equal values.
    friend bool operator==(const JsonObject& a, const JsonObject& b);

private:
    std::vector<std::string> keys_;
    std::vector<JsonValue> values_;
    // Lookup by string_view without building a std::string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

// One JSON value: null (absent), a boolean, a number (always a double), a text (UTF-8), an array or an
// object.
class JsonValue {
public:
    enum class Type { NULL_VALUE, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : value_(b) {}
    JsonValue(double d) : value_(d) {}
    JsonValue(int i) : value_(static_cast<double>(i)) {}  // every JSON number is a double
    JsonValue(std::string s) : value_(std::move(s)) {}
    JsonValue(const char* s) : value_(std::string(s)) {}
    JsonValue(JsonArray a) : value_(std::move(a)) {}
    JsonValue(JsonObject o) : value_(std::move(o)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::NULL_VALUE; }
    bool isBool() const { return type() == Type::BOOLEAN; }
    bool isNumber() const { return type() == Type::NUMBER; }
    bool isString() const { return type() == Type::STRING; }
    bool isArray() const { return type() == Type::ARRAY; }
    bool isObject() const { return type() == Type::OBJECT; }

    // Each accessor fails with InvalidStateError "Valor JSON de otro tipo: se esperaba <tipo>" for a value of
    // another type.
    bool asBool() const;
    double asDouble() const;
    const std::string& asString() const;
    const JsonArray& asArray() const;
    const JsonObject& asObject() const;

    // Same type and equal contents; numbers compare by bit pattern (0.0 differs from -0.0).
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    std::variant<std::monostate, bool, double, std::string, JsonArray, JsonObject> value_;
};

// A small JSON reader offered to hosts. Reads UTF-8 text; positions in its messages count UTF-16 code units.
// Whitespace is the core's whitespace set. Failures, all of which stop the parse:
//   std::invalid_argument  "JSON incompleto", "Se esperaba ':' en pos N", "Literal inválido en pos N",
//                          "Se esperaba string en pos N", "JSON con basura al final (pos N)",
//                          "JSON demasiado anidado (pos N)" (more than MAX_DEPTH nested arrays or objects)
//   InvalidStateError      "Se esperaba ',' o ']' en pos N", "Se esperaba ',' o '}' en pos N",
//                          "Carácter inesperado 'c' en pos N", "Escape inválido \e"
//   NumberFormatError      a number token the core's decimal reader rejects, \u not followed by 4 hex digits
//   std::out_of_range      the text ends where a character is still required (inside a string or escape,
//                          after '[' or '{', after an array element, object key or member, after ',' in an
//                          object)
// A \u escape adds one UTF-16 code unit: a high surrogate followed by a \u low surrogate make one code point;
// a surrogate without its partner becomes U+FFFD.
struct MiniJson {
    static constexpr int MAX_DEPTH = 512;

    static JsonValue parse(std::string_view utf8Text);
};

inline const JsonValue& JsonObject::valueAt(std::size_t i) const {
    return values_.at(i);
}

inline JsonObject::const_iterator::value_type JsonObject::const_iterator::operator*() const {
    return {object_->keys_[index_], object_->values_[index_]};
}

}  // namespace veldrin::core
