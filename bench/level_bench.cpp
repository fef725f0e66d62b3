// A frame of the real level as a headless `prospector play` runs it, with the character walking
// round the start area, steered through the joystick the way a thumb steers it.
#include <benchmark/benchmark.h>

#include "../tests/support/walk_route.h"
#include "frame_times.h"
#include "headless_game.h"
#include "platform/tween/tween_engine.h"

namespace {

using bench_support::HeadlessGame;
using platform::Vec2;
using platform::Vec3;

/// Walks the character along the route round the start area, one frame at a time.
class RouteWalk {
public:
    explicit RouteWalk(HeadlessGame& game) : game_(game) {}

    /// Steers for the next frame, then runs it.
    void Frame() {
        game_.Steer(test_support::WalkRouteDirection(frames_, HeadlessGame::kFrame));
        game_.Frame();
        ++frames_;
    }

private:
    HeadlessGame& game_;
    long long frames_ = 0;
};

/// One frame, the steering included.
void BM_LevelFrameWalking(benchmark::State& state) {
    HeadlessGame game;
    RouteWalk walk(game);
    // Into the circle and a lap round it: every pool and list has its size.
    for (int i = 0; i < 300; ++i) walk.Frame();

    // Looked up once: a search inside the loop would be timed with the frame.
    const platform::GameObject& character = *game.GetEngine().GetScene().FindWithTag("Player");
    Vec3 last = character.Position();
    double walked = 0.0;
    bench_support::FrameTimes times;
    for (auto _ : state) {
        times.Time([&] { walk.Frame(); });
        const Vec3 now = character.Position();
        walked += glm::length(Vec2(now.x - last.x, now.z - last.z));
        last = now;
    }
    // Shows that the character really walked: about 3.5 units per second.
    state.counters["speed"] =
        walked / (static_cast<double>(state.iterations()) * HeadlessGame::kFrame);
    state.counters["routines"] =
        static_cast<double>(game.GetEngine().GetScheduler().RunningCount());
    state.counters["tweens"] = static_cast<double>(game.GetEngine().Tweens().ActiveCount());
    state.counters["p99_us"] = times.Percentile(0.99);
}
BENCHMARK(BM_LevelFrameWalking)->Unit(benchmark::kMicrosecond);

/// The same level with the character standing still: what walking adds.
void BM_LevelFrameStanding(benchmark::State& state) {
    HeadlessGame game;
    for (int i = 0; i < 300; ++i) game.Frame();
    for (auto _ : state) game.Frame();
}
BENCHMARK(BM_LevelFrameStanding)->Unit(benchmark::kMicrosecond);

}  // namespace
