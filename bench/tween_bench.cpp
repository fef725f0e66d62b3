// Tween engine: the cost of one pass over many running tweens, and the pool under a steady
// stream of one short tween per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/image.h"

namespace {

using platform::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

/// One pass over `state.range(0)` running tweens of every kind the game uses: moves (whole and
/// one axis), scales, rotations, shakes and fades, on objects in small hierarchies.
void BM_TweenPass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::Engine engine;
    std::vector<platform::GameObject*> objects;
    std::vector<platform::Image*> images;
    engine.LoadScene([&](platform::Scene& scene) {
        for (int i = 0; i < count; ++i) {
            platform::GameObject& parent = scene.CreateObject('P' + std::to_string(i));
            platform::GameObject& child = parent.CreateChild("C");
            objects.push_back(i % 2 ? &child : &parent);
            if (i % 6 == 5) images.push_back(&child.AddComponent<platform::Image>());
        }
    });
    platform::TweenEngine& tweens = engine.Tweens();
    // Long enough to outlast the benchmark: the pass measured is a steady one.
    constexpr float kLong = 1e6f;
    std::size_t image = 0;
    for (int i = 0; i < count; ++i) {
        platform::GameObject& object = *objects[static_cast<std::size_t>(i)];
        switch (i % 6) {
            case 0:
                tweens.Move(object, Vec3(i, 1, 0), kLong);
                break;
            case 1:
                tweens.LocalMove(object, platform::Axis::Y, 3.0f, kLong);
                break;
            case 2:
                tweens.Scale(object, 2.0f, kLong);
                break;
            case 3:
                tweens.LocalRotate(object, platform::EulerDegrees(Vec3(0, 90, 0)), kLong);
                break;
            case 4:
                tweens.ShakeRotation(object, kLong, Vec3(10), 10, 90.0f);
                break;
            case 5:
                tweens.Fade(*images[image++], 0.0f, kLong);
                break;
        }
    }
    for (auto _ : state) tweens.Update(kFrame, kFrame);
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_TweenPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// 100,000 frames, each making one zero-length look-at tween and running the pass; the pool must
/// stay at the size it had after the first frames.
void BM_ZeroLengthStream(benchmark::State& state) {
    platform::Engine engine;
    platform::GameObject* arrow = nullptr;
    engine.LoadScene([&](platform::Scene& scene) { arrow = &scene.CreateObject("Arrow"); });
    platform::TweenEngine& tweens = engine.Tweens();
    int frame = 0;
    std::size_t settled = 0;
    for (auto _ : state) {
        tweens.LookAt(*arrow, Vec3(frame % 13, 0, 5), 0.0f);
        tweens.Update(kFrame, kFrame);
        if (++frame == 3) settled = tweens.PoolSize();
    }
    if (frame > 3 && tweens.PoolSize() != settled)
        state.SkipWithError("the pool grew under a steady stream of tweens");
    state.counters["pool"] = static_cast<double>(tweens.PoolSize());
}
BENCHMARK(BM_ZeroLengthStream)->Iterations(100000)->Unit(benchmark::kNanosecond);

}  // namespace
