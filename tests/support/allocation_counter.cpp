// Replacements of the global allocation functions that count calls while a counter is alive.
// The aligned forms are left alone: they pair only with each other.
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
// Counts heap allocations by routing the replaced operator new forms through two helpers that add
// to a running total while counting is on. An AllocationCounter remembers the total at its start
// and reports the difference. Both variables are per thread, so other threads' allocations are not
// seen.
thread_local std::size_t tAllocations = 0;
thread_local bool tCounting = false;

void* Allocate(std::size_t size) {
    if (tCounting) ++tAllocations;
    // malloc may answer a size of 0 with null, which would look like a failure here, so one byte
    // is requested.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void* AllocateNoThrow(std::size_t size) noexcept {
    if (tCounting) ++tAllocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

namespace test_support {

// A counter created while another is alive is not the outer one, and its end leaves counting on.
AllocationCounter::AllocationCounter() : start_(tAllocations), outer_(!tCounting) {
    tCounting = true;
}

AllocationCounter::~AllocationCounter() {
    if (outer_) tCounting = false;
}

std::size_t AllocationCounter::Count() const {
    return tAllocations - start_;
}

}  // namespace test_support

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
