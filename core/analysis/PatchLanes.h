#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace veldrin::core {

// 256-bit vector lanes for the patch normaliser and correlator, used only in functions compiled for AVX2.
// Every lane performs the scalar code's operation on its value, so only the order of additions differs from
// the in-order code, and the callers use that freedom only where it is proven harmless.
//
// The helpers pass 32-byte vectors by value, which GCC flags (-Wpsabi) in code not compiled for AVX; they are
// always inlined into functions that are, so no call crosses that ABI, and the files that use them silence
// the warning.
struct PatchLanes {
    // Eight floats (and their bits), four doubles, four floats and what comparing two of those gives.
    using Floats = float __attribute__((vector_size(32)));
    using Words = std::uint32_t __attribute__((vector_size(32)));
    using Doubles = double __attribute__((vector_size(32)));
    using HalfFloats = float __attribute__((vector_size(16)));
    using HalfMask = std::int32_t __attribute__((vector_size(16)));

    static constexpr std::size_t FLOATS = 8;
    static constexpr std::size_t DOUBLES = 4;

    [[gnu::always_inline]] static Floats load(const float* p) {
        Floats v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    [[gnu::always_inline]] static HalfFloats loadHalf(const float* p) {
        HalfFloats v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    [[gnu::always_inline]] static void storeHalf(float* p, const HalfFloats& v) {
        std::memcpy(p, &v, sizeof v);
    }

    [[gnu::always_inline]] static Words bits(const Floats& v) {
        Words w;
        std::memcpy(&w, &v, sizeof w);
        return w;
    }

    // Each value converted to double (exactly). Written lane by lane: GCC 12 splits __builtin_convertvector
    // from four floats to four doubles into two narrower conversions, but recognises this as one.
    [[gnu::always_inline]] static Doubles widen(const HalfFloats& v) {
        return Doubles{v[0], v[1], v[2], v[3]};
    }

    // The first and the second half of v, widened.
    [[gnu::always_inline]] static Doubles low(const Floats& v) { return Doubles{v[0], v[1], v[2], v[3]}; }
    [[gnu::always_inline]] static Doubles high(const Floats& v) { return Doubles{v[4], v[5], v[6], v[7]}; }

    // Each value rounded to float, as static_cast<float> rounds it.
    [[gnu::always_inline]] static HalfFloats narrow(const Doubles& v) {
        return __builtin_convertvector(v, HalfFloats);
    }

    // The sum of the lanes (callers use it only where every order gives the same sum).
    [[gnu::always_inline]] static double total(const Doubles& v) { return (v[0] + v[1]) + (v[2] + v[3]); }

    [[gnu::always_inline]] static std::uint32_t least(const Words& v) {
        std::uint32_t m = v[0];
        for (std::size_t i = 1; i < FLOATS; ++i) {
            m = v[i] < m ? v[i] : m;
        }
        return m;
    }

    [[gnu::always_inline]] static std::uint32_t most(const Words& v) {
        std::uint32_t m = v[0];
        for (std::size_t i = 1; i < FLOATS; ++i) {
            m = v[i] > m ? v[i] : m;
        }
        return m;
    }
};

}  // namespace veldrin::core
