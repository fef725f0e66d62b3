// Counts heap allocations made through the global allocation functions, which this test program
// replaces, so a test can show that a piece of code allocates nothing.
#pragma once

#include <cstddef>

namespace test_support {

/// Counts the allocations made on this thread while it exists.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Allocations made since construction.
    std::size_t Count() const;

private:
    std::size_t start_;
    bool outer_;
};

}  // namespace test_support
