#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvelin::bench {

// Heap use of the benchmark process, counted by the global operator new that this binary replaces (every
// form: plain, array, nothrow, aligned). Single-threaded use is all the benchmark needs; the counters are
// relaxed atomics so a stray allocation on another thread is still counted, not torn.
struct AllocationCount {
    std::uint64_t allocations = 0;
    std::uint64_t bytes = 0;
    // Allocations of exactly the watched size: one image's pixel array (side·side 32-bit pixels), the
    // allocation a frame must never make once the analysis runs steadily.
    std::uint64_t watched = 0;
    // Allocations of at least the large size: working buffers of a frame path (planes, squares), which a
    // frame must never allocate once the quad and the frame size are steady.
    std::uint64_t large = 0;

    AllocationCount operator-(const AllocationCount& o) const {
        return {allocations - o.allocations, bytes - o.bytes, watched - o.watched, large - o.large};
    }
    AllocationCount& operator+=(const AllocationCount& o) {
        allocations += o.allocations;
        bytes += o.bytes;
        watched += o.watched;
        large += o.large;
        return *this;
    }
};

AllocationCount allocationsSoFar();

// The allocation size counted in `watched` (0: none).
void watchAllocationSize(std::size_t bytes);

// The smallest allocation counted in `large` (0: none).
void watchAllocationsFrom(std::size_t bytes);

}  // namespace tarvelin::bench
