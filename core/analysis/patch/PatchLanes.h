#pragma once

#include <cstdint>
#include <cstring>

// Vector lanes for the patch normaliser and correlator (compiler vector extensions: each type is one SSE2 or
// NEON register). Every lane performs the scalar code's operation on its value, with the same rounding; only
// the order of additions differs from the in-order code, and the callers use that freedom only where it is
// proven harmless.
namespace veldrin::core::patch_lanes {

using Floats = float __attribute__((vector_size(16)));        // four floats
using Words = std::int32_t __attribute__((vector_size(16)));  // their bits, and comparison results
using Doubles = double __attribute__((vector_size(16)));      // two doubles
// Four doubles, only ever as an intermediate of a conversion: compilers turn a conversion between four floats
// and four doubles into the two-register instructions (x86 cvtps2pd/cvtpd2ps, ARM fcvtl/fcvtn), where one
// written on two lanes at a time becomes scalar code.
using FourDoubles = double __attribute__((vector_size(32)));

inline constexpr std::size_t FLOATS = 4;

[[gnu::always_inline]] inline Floats load(const float* p) {
    Floats v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store(float* p, const Floats& v) {
    std::memcpy(p, &v, sizeof v);
}

[[gnu::always_inline]] inline Words bits(const Floats& v) {
    Words w;
    std::memcpy(&w, &v, sizeof w);
    return w;
}

// The first and the second pair of v, each value converted to double (exactly).
struct Widened {
    Doubles low;
    Doubles high;
};

[[gnu::always_inline]] inline Widened widen(const Floats& v) {
    const FourDoubles wide = __builtin_convertvector(v, FourDoubles);
    return {__builtin_shufflevector(wide, wide, 0, 1), __builtin_shufflevector(wide, wide, 2, 3)};
}

// Each value of two pairs rounded to float, as static_cast<float> rounds it, and joined into four.
[[gnu::always_inline]] inline Floats narrow(const Doubles& first, const Doubles& second) {
    return __builtin_convertvector(__builtin_shufflevector(first, second, 0, 1, 2, 3), Floats);
}

// The sum of the lanes (callers use it only where every order gives the same sum).
[[gnu::always_inline]] inline double total(const Doubles& v) {
    return v[0] + v[1];
}

// Whether every lane of a comparison result holds.
[[gnu::always_inline]] inline bool all(const Words& v) {
    return (v[0] & v[1] & v[2] & v[3]) != 0;
}

}  // namespace veldrin::core::patch_lanes
