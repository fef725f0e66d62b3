// Tearing a scene down: the time per root must not grow with the number of roots.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/scene/scene.h"

namespace {

void SceneTeardown(benchmark::State& state) {
    const auto roots = static_cast<int>(state.range(0));
    platform::Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadScene([&](platform::Scene& scene) {
            for (int i = 0; i < roots; ++i) scene.CreateObject("Root");
        });
        state.ResumeTiming();
        engine.LoadScene([](platform::Scene&) {});
    }
    state.SetComplexityN(roots);
}
BENCHMARK(SceneTeardown)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
