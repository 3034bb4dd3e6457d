#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "veldrin/core/common/ValueRecord.h"

// Doubles in one total order, wherever the core sorts scores or takes their maximum: −0.0 before +0.0, and
// every NaN equal to every other and after +∞. A plain `<` would leave NaN unordered and ±0 equal, so the
// outcome would depend on the order of the input; here it never does.
namespace veldrin::core::total_order {

// A key whose integer order is that order: the bits of the double (every NaN as the canonical one), with
// the magnitude bits of negative values flipped so that more negative comes first.
inline std::int64_t key(double v) {
    const auto bits = static_cast<std::int64_t>(record::canonicalBits(v));
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

// -1, 0 or 1 as a comes before, with or after b.
inline int compare(double a, double b) {
    const std::int64_t x = key(a);
    const std::int64_t y = key(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The larger of a running maximum and the next value: the value when it comes after the maximum, else the
// maximum. So a NaN wins (a broken score is never hidden behind an earlier value), +0.0 beats −0.0, and of
// equal values the first stays.
inline double max(double maximum, double next) {
    return compare(next, maximum) > 0 ? next : maximum;
}

}  // namespace veldrin::core::total_order
