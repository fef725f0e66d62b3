// A frame of the real level made busy: the whole map open, 70 deposits at work (its own 35 and as
// many again; scans running, strikes shaking and cutting them) and 500 loose resources from the
// real resource template lying at rest, as a headless `prospector play` runs it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "../tests/support/economy_scene.h"
#include "frame_times.h"
#include "headless_game.h"
#include "platform/tween/tween_engine.h"

namespace {

using bench_support::HeadlessGame;
using test_support::EconomyScene;

/// One frame of the cycle's windows. Between windows the struck deposits are replaced by fresh
/// copies and the old ones freed, untimed: that is object creation, not a steady frame.
void BM_EconomyFrame(benchmark::State& state) {
    Vennor::PlayerData record;
    record.lastOpenSectionId = HeadlessGame::kEverySection;
    HeadlessGame game(&record);
    platform::Engine& engine = game.GetEngine();
    // Until every segment has risen.
    for (int i = 0; i < 300; ++i) game.Frame();
    EconomyScene economy(engine, {.deposits = 70});
    economy.Settle(HeadlessGame::kFrame);
    // One window first, so that the tween pool and the routine table have their size.
    economy.Renew();
    while (!economy.WindowDone()) game.Frame();

    // Sampled once a window, at a frame where scans and strikes are all under way.
    constexpr int kSampleFrame = 40;
    double routines = 0.0;
    double tweens = 0.0;
    std::size_t moving = 0;
    int samples = 0;
    bench_support::FrameTimes times;
    for (auto _ : state) {
        if (economy.WindowDone()) {
            state.PauseTiming();
            economy.Renew();
            game.Frame();
            state.ResumeTiming();
        }
        times.Time([&] { game.Frame(); });
        if (economy.WindowFrame() == kSampleFrame) {
            routines += static_cast<double>(engine.GetScheduler().RunningCount());
            tweens += static_cast<double>(engine.Tweens().ActiveCount());
            moving = std::max(moving, economy.Moving());
            ++samples;
        }
    }
    state.counters["deposits"] =
        static_cast<double>(economy.ScannedCount() + economy.StruckCount());
    state.counters["resources"] = static_cast<double>(economy.ResourceCount());
    // The most resources seen moving at a sample: they stay at rest throughout.
    state.counters["moving"] = static_cast<double>(moving);
    if (samples > 0) {
        state.counters["routines"] = routines / samples;
        state.counters["tweens"] = tweens / samples;
    }
    state.counters["p99_us"] = times.Percentile(0.99);
}
BENCHMARK(BM_EconomyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
