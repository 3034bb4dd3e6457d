#pragma once

#include <cstddef>
#include <cstdint>

namespace veldrin::bench {

// Heap use of the benchmark process, counted by the global operator new that this binary replaces (every
// form: plain, array, nothrow, aligned). Single-threaded use is all the benchmark needs; the counters are
// relaxed atomics so a stray allocation on another thread is still counted, not torn.
struct AllocationCount {
    std::uint64_t allocations = 0;
    std::uint64_t bytes = 0;
    // Allocations of exactly the watched size: one image's pixel array (side·side 32-bit pixels), the
    // allocation a frame must never make once the analysis runs steadily.
    std::uint64_t watched = 0;

    AllocationCount operator-(const AllocationCount& o) const {
        return {allocations - o.allocations, bytes - o.bytes, watched - o.watched};
    }
    AllocationCount& operator+=(const AllocationCount& o) {
        allocations += o.allocations;
        bytes += o.bytes;
        watched += o.watched;
        return *this;
    }
};

AllocationCount allocationsSoFar();

// The allocation size counted in `watched` (0: none).
void watchAllocationSize(std::size_t bytes);

}  // namespace veldrin::bench
