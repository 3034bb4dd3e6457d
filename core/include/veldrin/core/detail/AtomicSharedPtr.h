#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace veldrin::core::detail {

// One immutable value published whole across threads: a writer replaces it, readers take a reference to
// whichever value is current, and a reader never sees half of an old value and half of a new one.
//
// This is what std::atomic<std::shared_ptr<const T>> promises, but libstdc++ 12's implementation releases the
// lock of a load with relaxed ordering, so a load and a later store race under the C++ memory model (and
// ThreadSanitizer reports it). Here a private mutex is held only while the pointer is copied or swapped; it
// is never held while calling out, so it cannot nest with any other lock. The old value is released outside
// it.
template <class T>
class AtomicSharedPtr {
public:
    AtomicSharedPtr() = default;
    explicit AtomicSharedPtr(std::shared_ptr<const T> value) : value_(std::move(value)) {}
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

    std::shared_ptr<const T> load() const {
        const std::lock_guard<std::mutex> guard(mutex_);
        return value_;
    }

    void store(std::shared_ptr<const T> value) {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            value_.swap(value);
        }
        // `value` now holds the previous one, destroyed here without the lock.
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const T> value_;
};

}  // namespace veldrin::core::detail
