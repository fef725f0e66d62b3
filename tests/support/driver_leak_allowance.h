// Keeps the leak checker from counting what the software GL driver holds on to.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

/// Mesa's software driver keeps a few small blocks from context and shader creation until the
/// process ends, reachable only from libraries it has unloaded by then; the leak checker would
/// report them after every test that opens a window. They are not counted while this lives.
class DriverLeakAllowance {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverLeakAllowance() {
        __lsan_disable();
    }
    ~DriverLeakAllowance() {
        __lsan_enable();
    }
#else
    DriverLeakAllowance() = default;
#endif
    DriverLeakAllowance(const DriverLeakAllowance&) = delete;
    DriverLeakAllowance& operator=(const DriverLeakAllowance&) = delete;
};
