// The map with every section open: the start-up in which all eleven segments rise together, and
// the frame of the whole map standing with the character walking round the start area, beside
// the first start's map (BM_LevelFrameWalking).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "../tests/support/walk_route.h"
#include "frame_times.h"
#include "headless_game.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween_engine.h"
#include "progression/segment_component.h"

namespace {

using bench_support::HeadlessGame;

/// Makes `record` that of a player who has opened every section.
void OpenEverySection(Vennor::PlayerData& record) {
    record.lastOpenSectionId = HeadlessGame::kEverySection;
    record.firstLaunce = false;
}

/// Whether every segment of the level stands.
bool AllStanding(platform::Engine& engine) {
    const auto segments = engine.GetScene().FindAll<SegmentComponent>();
    return std::all_of(segments.begin(), segments.end(),
                       [](const SegmentComponent* segment) { return segment->Standing(); });
}

/// One iteration: a start-up with every section open, then its frames until the whole map
/// stands, each timed; the iteration's time is the rise's frames together. The start-up itself
/// (reading the content, building the scene) is not timed.
void BM_MapRiseEverySection(benchmark::State& state) {
    Vennor::PlayerData record;
    OpenEverySection(record);
    bench_support::FrameTimes times;
    double frames = 0.0;
    double slowest = 0.0;
    int slowestFrame = 0;
    for (auto _ : state) {
        HeadlessGame game(&record, 0);
        double seconds = 0.0;
        for (int frame = 0; !AllStanding(game.GetEngine()); ++frame) {
            const auto start = std::chrono::steady_clock::now();
            times.Time([&] { game.Frame(); });
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += took;
            if (took > slowest) {
                slowest = took;
                slowestFrame = frame;
            }
            ++frames;
        }
        state.SetIterationTime(seconds);
    }
    // Which frame of the rise was the slowest (0: the first frame after start-up).
    state.counters["slowest_frame"] = slowestFrame;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["p50_us"] = times.Percentile(0.5);
    state.counters["p99_us"] = times.Percentile(0.99);
    state.counters["max_us"] = times.Percentile(1.0);
}
BENCHMARK(BM_MapRiseEverySection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

/// One frame of the whole map, every segment standing and every deposit in place, with the
/// character walking the route round the start area.
void BM_MapFrameWalking(benchmark::State& state) {
    Vennor::PlayerData record;
    OpenEverySection(record);
    HeadlessGame game(&record, 0);
    while (!AllStanding(game.GetEngine())) game.Frame();
    long long frame = 0;
    auto walk = [&] {
        game.Steer(test_support::WalkRouteDirection(frame++, HeadlessGame::kFrame));
        game.Frame();
    };
    // Into the circle and a lap round it: every pool and list has its size.
    for (int i = 0; i < 300; ++i) walk();
    bench_support::FrameTimes times;
    for (auto _ : state) times.Time(walk);
    state.counters["p99_us"] = times.Percentile(0.99);
    if (const platform::Physics* physics = platform::Physics::Of(game.GetEngine()))
        state.counters["physics_objects"] = static_cast<double>(physics->ObjectCount());
    state.counters["tweens"] = static_cast<double>(game.GetEngine().Tweens().ActiveCount());
}
BENCHMARK(BM_MapFrameWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
