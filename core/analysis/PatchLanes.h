#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace veldrin::core {

// Vector lanes for the patch normaliser and correlator, in two widths: 16 bytes (SSE2, NEON: every
// processor) and 32 bytes (AVX2, in functions compiled for it). Floats hold FLOATS values, Doubles half as
// many; every lane performs the scalar code's operation on its value, so only the order of additions
// differs from the scalar code, and the callers use that freedom only where it is proven harmless.
//
// The helpers pass 32-byte vectors by value, which GCC flags (-Wpsabi) in code not compiled for AVX; they are
// always inlined into functions that are, so no call crosses that ABI, and the files that use them silence
// the warning.

// The vector types of one width (spelled out per width: GCC ignores a vector_size that depends on a template
// parameter).
template <std::size_t BYTES>
struct LaneTypes;

template <>
struct LaneTypes<16> {
    using Floats = float __attribute__((vector_size(16)));
    using Words = std::uint32_t __attribute__((vector_size(16)));
    using Doubles = double __attribute__((vector_size(16)));
    using HalfFloats = float __attribute__((vector_size(8)));
    using HalfMask = std::int32_t __attribute__((vector_size(8)));
};

template <>
struct LaneTypes<32> {
    using Floats = float __attribute__((vector_size(32)));
    using Words = std::uint32_t __attribute__((vector_size(32)));
    using Doubles = double __attribute__((vector_size(32)));
    using HalfFloats = float __attribute__((vector_size(16)));
    using HalfMask = std::int32_t __attribute__((vector_size(16)));
};

template <std::size_t BYTES>
struct PatchLanes {
    static constexpr std::size_t FLOATS = BYTES / sizeof(float);
    static constexpr std::size_t DOUBLES = FLOATS / 2;

    using Floats = typename LaneTypes<BYTES>::Floats;
    using Words = typename LaneTypes<BYTES>::Words;
    using Doubles = typename LaneTypes<BYTES>::Doubles;
    // DOUBLES floats, and what comparing two of them gives (all ones where true).
    using HalfFloats = typename LaneTypes<BYTES>::HalfFloats;
    using HalfMask = typename LaneTypes<BYTES>::HalfMask;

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

    [[gnu::always_inline]] static void storeHalf(float* p, const HalfFloats& v) { std::memcpy(p, &v, sizeof v); }

    [[gnu::always_inline]] static Words bits(const Floats& v) {
        Words w;
        std::memcpy(&w, &v, sizeof w);
        return w;
    }

    // Each value converted to double (exactly). Written lane by lane: GCC 12 splits __builtin_convertvector
    // into narrower conversions here, but recognises this as one.
    [[gnu::always_inline]] static Doubles widen(const HalfFloats& v) {
        if constexpr (DOUBLES == 4) {
            return Doubles{v[0], v[1], v[2], v[3]};
        } else {
            return Doubles{v[0], v[1]};
        }
    }

    // The first and the second half of v, widened.
    [[gnu::always_inline]] static Doubles low(const Floats& v) {
        if constexpr (DOUBLES == 4) {
            return Doubles{v[0], v[1], v[2], v[3]};
        } else {
            return Doubles{v[0], v[1]};
        }
    }

    [[gnu::always_inline]] static Doubles high(const Floats& v) {
        if constexpr (DOUBLES == 4) {
            return Doubles{v[4], v[5], v[6], v[7]};
        } else {
            return Doubles{v[2], v[3]};
        }
    }

    // Each value rounded to float, as static_cast<float> rounds it.
    [[gnu::always_inline]] static HalfFloats narrow(const Doubles& v) {
        return __builtin_convertvector(v, HalfFloats);
    }

    // The sum of the lanes (in lane order; callers use it only where every order gives the same sum).
    [[gnu::always_inline]] static double total(const Doubles& v) {
        double sum = 0.0;
        for (std::size_t i = 0; i < DOUBLES; ++i) {
            sum += v[i];
        }
        return sum;
    }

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

using NarrowLanes = PatchLanes<16>;
using WideLanes = PatchLanes<32>;

}  // namespace veldrin::core
