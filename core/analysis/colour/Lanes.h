#pragma once

#include <cstddef>
#include <cstdint>

// Vectors of four 32-bit lanes for the per-pixel colour passes, written with the compiler's vector extensions
// (GCC and Clang): one SSE2 register on x86-64, one NEON register on ARM, the same source for both.
// Comparisons give 0 or -1 per lane.
namespace veldrin::core {

using Lanes = std::int32_t __attribute__((vector_size(16)));
inline constexpr std::int32_t LANES = 4;

// The bytes of a Lanes vector, for byte-wise maxima and comparisons.
using LaneBytes = std::uint8_t __attribute__((vector_size(16)));

// Bit i set where lane i is negative (a comparison that held): each lane's sign turned into its own bit, then
// the lanes or-ed together by two swaps of halves. (x86's movemask does this in one instruction but has no
// NEON counterpart; the swaps cost a few more on both and keep one source.)
inline std::uint32_t laneBits(const Lanes& v) {
    const Lanes bits = (v >> 31) & Lanes{1, 2, 4, 8};
    const Lanes pairs = bits | __builtin_shufflevector(bits, bits, 2, 3, 0, 1);
    const Lanes all = pairs | __builtin_shufflevector(pairs, pairs, 1, 0, 3, 2);
    return static_cast<std::uint32_t>(all[0]);
}

}  // namespace veldrin::core
