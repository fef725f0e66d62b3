// The libFuzzer target of one entry point; the build names it in PROSPECTOR_FUZZ_ENTRY_POINT
// ("scene_text", ...) and makes one executable per entry point from this file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "entry_points.h"

namespace {

void (*gRun)(std::span<const std::uint8_t>) = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const fuzz::EntryPoint& entry : fuzz::EntryPoints())
        if (entry.name == std::string_view(PROSPECTOR_FUZZ_ENTRY_POINT)) gRun = entry.run;
    if (!gRun) {
        std::fprintf(stderr, "no entry point \"%s\"\n", PROSPECTOR_FUZZ_ENTRY_POINT);
        std::abort();
    }
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gRun({data, size});
    return 0;
}
