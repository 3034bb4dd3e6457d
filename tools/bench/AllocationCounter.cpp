// Replaces the global allocation functions of the benchmark binary to count heap use per analysed frame.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace tarvelin::bench {

namespace {

// Process-wide counters, each updated atomically but relaxed: no order between counters is
// promised, so a snapshot taken while another thread allocates may mix states.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> bytes{0};
std::atomic<std::uint64_t> watched{0};
std::atomic<std::size_t> watchedSize{0};
std::atomic<std::uint64_t> large{0};
std::atomic<std::size_t> largeFrom{0};

// Every allocation form passes here once with the requested size, before the memory is obtained,
// so failed allocations are counted too.
void count(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    if (size == watchedSize.load(std::memory_order_relaxed)) {
        watched.fetch_add(1, std::memory_order_relaxed);
    }
    const std::size_t from = largeFrom.load(std::memory_order_relaxed);
    // largeFrom 0 turns the large count off; otherwise any size at or above it counts, e.g. from
    // 4096 counts 4096 and 65536 but not 4095.
    if (from != 0 && size >= from) {
        large.fetch_add(1, std::memory_order_relaxed);
    }
}

void* allocate(std::size_t size) {
    count(size);
    // malloc(0) may return null; operator new must not.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    count(size);
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + a - 1) / a * a;
    // The rounding gives the next multiple: size 10 at alignment 64 becomes (10 + 63) / 64 · 64 =
    // 64; size 0 rounds to 0 and is replaced here by one alignment unit.
    return std::aligned_alloc(a, rounded == 0 ? a : rounded);
}

}  // namespace

// Four separate loads, so the snapshot is consistent only when no other thread is allocating;
// callers subtract two snapshots to get one frame's use.
AllocationCount allocationsSoFar() {
    return {allocations.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed),
            watched.load(std::memory_order_relaxed), large.load(std::memory_order_relaxed)};
}

void watchAllocationSize(std::size_t size) {
    watchedSize.store(size, std::memory_order_relaxed);
}

void watchAllocationsFrom(std::size_t size) {
    largeFrom.store(size, std::memory_order_relaxed);
}

}  // namespace tarvelin::bench

using tarvelin::bench::allocate;
using tarvelin::bench::allocateAligned;

// The throwing forms turn a null from malloc into std::bad_alloc; the nothrow forms below hand
// that null back as is.
void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = allocateAligned(size, a))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) {
    if (void* p = allocateAligned(size, a))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}

// Every delete form ends in free, which releases memory from both malloc and aligned_alloc, so
// size and alignment arguments are ignored.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
