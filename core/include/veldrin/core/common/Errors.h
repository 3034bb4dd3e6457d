#pragma once

#include <stdexcept>
#include <string>

namespace veldrin::core {

// The core reports real failures with four kinds of error, all carrying the system's own (Spanish) texts:
//   std::invalid_argument  - a bad argument ("Dimensiones inválidas: 0x5")
//   InvalidStateError      - input that cannot continue in the current state (a JSON ',' or ']' expected)
//   NumberFormatError      - text that does not read as a number
//   std::out_of_range      - an index outside an array or a text
// Absent results are never errors: they come back as std::optional or empty lists.

class InvalidStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class NumberFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Generic precondition check; its message is fixed.
inline void require(bool condition) {
    if (!condition) {
        throw std::invalid_argument("Failed requirement.");
    }
}

}  // namespace veldrin::core
