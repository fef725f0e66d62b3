// An atomically replaced std::shared_ptr, on every standard library the game is built with.
//
// Where the library has std::atomic<std::shared_ptr<T>> (C++20) this is that type. The browser
// build's libc++ (emscripten 3.1.6) lacks it; there the older free functions on a plain
// shared_ptr (std::atomic_load and its kin) give the same operations.
#pragma once

#include <atomic>
#include <memory>

namespace platform::compat {

#if defined(__cpp_lib_atomic_shared_ptr)

template <typename T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;

#else

/// The members of std::atomic<std::shared_ptr<T>> that the engine uses.
template <typename T>
class AtomicSharedPtr {
public:
    AtomicSharedPtr() noexcept = default;
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

    /// The pointer held now.
    std::shared_ptr<T> load(std::memory_order order = std::memory_order_seq_cst) const noexcept {
        return std::atomic_load_explicit(&value_, order);
    }

    /// Replaces the pointer with `desired` when it still equals `expected`; otherwise loads it
    /// into `expected`. Returns whether it replaced it.
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired,
                               std::memory_order order = std::memory_order_seq_cst) noexcept {
        return std::atomic_compare_exchange_weak_explicit(&value_, &expected, std::move(desired),
                                                          order, FailureOrder(order));
    }

private:
    /// A failed exchange only loads, so it cannot have a release part.
    static constexpr std::memory_order FailureOrder(std::memory_order order) noexcept {
        if (order == std::memory_order_acq_rel) return std::memory_order_acquire;
        if (order == std::memory_order_release) return std::memory_order_relaxed;
        return order;
    }

    std::shared_ptr<T> value_;
};

#endif

}  // namespace platform::compat
