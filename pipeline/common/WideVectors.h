#pragma once

#include <atomic>

// The one switch between the frame pipeline's 256-bit (AVX2) code paths and their plain equivalents. Both
// give the same bytes; the wide paths are chosen when the program runs, where the processor has them.
namespace tarvelin::pipeline {

#if defined(__x86_64__) && defined(__GNUC__)
inline bool processorHasWideVectors() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#else
inline bool processorHasWideVectors() {
    return false;
}
#endif

namespace wide_vectors {
inline std::atomic<bool> allowed{true};
}

// Whether the wide paths may run where the processor has them (the default). Tests turn it off to run the
// plain paths on such processors too.
inline void allowWideVectors(bool allowed) {
    wide_vectors::allowed.store(allowed, std::memory_order_relaxed);
}

// Whether the wide paths run: allowed, and the processor has AVX2.
inline bool useWideVectors() {
    return processorHasWideVectors() && wide_vectors::allowed.load(std::memory_order_relaxed);
}

}  // namespace tarvelin::pipeline
