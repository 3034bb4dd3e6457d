#pragma once

// Equality, hashing and text form shared by every value record of the core.
//
// A record is a plain struct that opts in with three members:
//
//     struct Point {
//         double x = 0.0;
//         double y = 0.0;
//         static constexpr std::string_view RECORD_NAME = "Point";
//         static constexpr std::array<std::string_view, 2> FIELD_NAMES{"x", "y"};
//         auto fields() const { return std::tie(x, y); }
//     };
//
// and then gets `==` (doubles and floats by bit pattern: 0.0 != -0.0, a NaN equals the same NaN),
// `hashCode` (31·h + next, a double hashing to the xor of its two 32-bit halves) and `toString`
// ("Point(x=1.0, y=2.0)", "null" for an absent value, enumerations by name).
//
// Field kinds: double, float, bool, 32/64-bit integers, std::string, enumerations with an ADL `name(e)`,
// std::optional and std::vector of these, nested records, and any type that provides the three ADL hooks
// `fieldEquals(a, b)`, `fieldHash(a)` and `appendFieldText(out, a)` (images compare by identity that way).

#include <bit>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "veldrin/core/common/NumberText.h"

namespace veldrin::core {

template <class T>
concept ValueRecord = requires(const T& t) {
    { T::RECORD_NAME } -> std::convertible_to<std::string_view>;
    { T::FIELD_NAMES.size() } -> std::convertible_to<std::size_t>;
    t.fields();
};

namespace record {

// A double's 64-bit pattern with every NaN folded to the canonical one, so that equal NaNs hash alike.
inline std::uint64_t canonicalBits(double v) {
    return v != v ? 0x7ff8000000000000ULL : std::bit_cast<std::uint64_t>(v);
}

inline std::int32_t hashDouble(double v) {
    const std::uint64_t bits = canonicalBits(v);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

inline std::int32_t hashFloat(float v) {
    return v != v ? 0x7fc00000 : std::bit_cast<std::int32_t>(v);
}

inline std::int32_t hashText(std::string_view text) {
    std::uint32_t h = 0;
    for (char c : text) {
        h = 31 * h + static_cast<unsigned char>(c);
    }
    return static_cast<std::int32_t>(h);
}

inline std::int32_t combine(std::int32_t h, std::int32_t next) {
    return static_cast<std::int32_t>(31u * static_cast<std::uint32_t>(h) + static_cast<std::uint32_t>(next));
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
bool equals(const T& a, const T& b);
template <class T>
std::int32_t hash(const T& v);
template <class T>
void appendText(std::string& out, const T& v);

template <class Tuple, std::size_t... I>
bool tupleEquals(const Tuple& a, const Tuple& b, std::index_sequence<I...>) {
    return (equals(std::get<I>(a), std::get<I>(b)) && ...);
}

template <ValueRecord T>
bool recordEquals(const T& a, const T& b) {
    const auto fa = a.fields();
    const auto fb = b.fields();
    return tupleEquals(fa, fb, std::make_index_sequence<std::tuple_size_v<decltype(fa)>>{});
}

template <ValueRecord T>
std::int32_t recordHash(const T& v) {
    std::int32_t h = 0;
    std::apply([&h](const auto&... field) { ((h = combine(h, hash(field))), ...); }, v.fields());
    return h;
}

template <ValueRecord T>
void appendRecordText(std::string& out, const T& v) {
    out += T::RECORD_NAME;
    out += '(';
    std::size_t index = 0;
    std::apply(
        [&](const auto&... field) {
            ((out += (index == 0 ? "" : ", "), out += T::FIELD_NAMES[index++], out += '=',
              appendText(out, field)),
             ...);
        },
        v.fields());
    out += ')';
}

template <class T>
bool equals(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (a != a && b != b);
    } else if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (a != a && b != b);
    } else if constexpr (IsOptional<T>::value) {
        return a.has_value() == b.has_value() && (!a.has_value() || equals(*a, *b));
    } else if constexpr (IsVector<T>::value) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!equals(a[i], b[i])) {
                return false;
            }
        }
        return true;
    } else if constexpr (ValueRecord<T>) {
        return recordEquals(a, b);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>) {
        return a == b;
    } else {
        return fieldEquals(a, b);
    }
}

template <class T>
std::int32_t hash(const T& v) {
    if constexpr (std::is_same_v<T, double>) {
        return hashDouble(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return hashFloat(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? 1231 : 1237;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        const auto bits = static_cast<std::uint64_t>(v);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<std::int32_t>(v);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::int32_t>(v);  // the ordinal
    } else if constexpr (std::is_same_v<T, std::string>) {
        return hashText(v);
    } else if constexpr (IsOptional<T>::value) {
        return v.has_value() ? hash(*v) : 0;
    } else if constexpr (IsVector<T>::value) {
        std::int32_t h = 1;
        for (const auto& element : v) {
            h = combine(h, hash(element));
        }
        return h;
    } else if constexpr (ValueRecord<T>) {
        return recordHash(v);
    } else {
        return fieldHash(v);
    }
}

template <class T>
void appendText(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, double>) {
        out += formatDouble(v);
    } else if constexpr (std::is_same_v<T, float>) {
        out += formatFloat(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(v);
    } else if constexpr (std::is_enum_v<T>) {
        out += name(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out += v;
    } else if constexpr (IsOptional<T>::value) {
        if (v.has_value()) {
            appendText(out, *v);
        } else {
            out += "null";
        }
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i > 0) {
                out += ", ";
            }
            appendText(out, v[i]);
        }
        out += ']';
    } else if constexpr (ValueRecord<T>) {
        appendRecordText(out, v);
    } else {
        appendFieldText(out, v);
    }
}

}  // namespace record

template <ValueRecord T>
bool operator==(const T& a, const T& b) {
    return record::recordEquals(a, b);
}

template <ValueRecord T>
std::int32_t hashCode(const T& v) {
    return record::recordHash(v);
}

template <ValueRecord T>
std::string toString(const T& v) {
    std::string out;
    record::appendRecordText(out, v);
    return out;
}

}  // namespace veldrin::core
