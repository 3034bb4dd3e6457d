#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELDRIN_WIDE_LANES 1
#endif

// Vectors of 32-bit lanes for the per-pixel colour passes (GCC vector extensions; comparisons give 0 or -1
// per lane), with the two steps that the extensions do not express well: gathering one bit per lane and
// spreading bytes over the lanes.
namespace veldrin::core {

// Four lanes: one SSE2 or NEON register.
using Lanes = std::int32_t __attribute__((vector_size(16)));

// The bytes of a vector of SIZE bytes, as a vector (for byte-wise maxima and comparisons).
template <std::size_t SIZE>
struct ByteVector;
template <>
struct ByteVector<16> {
    using Type = std::uint8_t __attribute__((vector_size(16)));
};
template <>
struct ByteVector<32> {
    using Type = std::uint8_t __attribute__((vector_size(32)));
};

// Bit i set where lane i is negative (a comparison that held).
inline std::uint32_t laneBits(const Lanes& v) {
#if defined(__x86_64__) && defined(__GNUC__)
    return static_cast<std::uint32_t>(_mm_movemask_ps(std::bit_cast<__m128>(v)));
#else
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= (v[i] < 0 ? 1u : 0u) << i;
    }
    return bits;
#endif
}

// Lane i = byte i of `bytes` (bits 8i to 8i + 7).
inline void spreadBytes(std::uint64_t bytes, Lanes& lanes) {
    const auto byte = [bytes](int i) { return static_cast<std::int32_t>((bytes >> (8 * i)) & 0xFFu); };
    lanes = Lanes{byte(0), byte(1), byte(2), byte(3)};
}

#ifdef VELDRIN_WIDE_LANES
// Eight lanes (AVX2). The helpers carry the AVX2 target: the passes call them from templates that are
// inlined into their AVX2 functions, where these are inlined in turn.
using WideLanes = std::int32_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) inline std::uint32_t laneBits(const WideLanes& v) {
    return static_cast<std::uint32_t>(_mm256_movemask_ps(std::bit_cast<__m256>(v)));
}

__attribute__((target("avx2"))) inline void spreadBytes(std::uint64_t bytes, WideLanes& lanes) {
    lanes = std::bit_cast<WideLanes>(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes))));
}
#endif

}  // namespace veldrin::core
