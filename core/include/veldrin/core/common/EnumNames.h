#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace veldrin::core {

// Looks an enumeration value up by its exact, case-sensitive name in the enumeration's name table (the table
// lists the names in declaration order). Absent for any other text.
template <class E, std::size_t N>
std::optional<E> enumFromName(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

}  // namespace veldrin::core
