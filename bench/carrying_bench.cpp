// Cost of placing one product on a factory's output area: the layered ray-cast search over six
// sockets on an empty area (one ray), over piles of eight cubes (seven layers taken, 43 rays),
// and over nothing at all, where every ray misses and the search runs to its bound of 20 layers
// (120 rays).
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "carrying/output_space_search.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "player/trigger_listener_component.h"

namespace {

using platform::GameObject;
using platform::Vec3;

constexpr int kSockets = 6;
constexpr int kMaxLayers = 20;
constexpr float kSocketHeight = 0.6f;
constexpr float kCube = 0.35f;

enum AreaKind { kEmpty, kPiles, kNothingBelow };

/// Six sockets over a floor, over piles of cubes lying on the floor, or over nothing.
struct Area {
    platform::Engine engine;
    platform::PhysicsModule module{engine};
    GameObject* factory = nullptr;
    std::vector<platform::Ref<GameObject>> sockets;

    explicit Area(AreaKind kind) {
        engine.LoadScene([&](platform::Scene& scene) {
            if (kind != kNothingBelow) {
                GameObject& floor = scene.CreateObject("Floor");
                floor.Position(Vec3(0.0f, -0.5f, 0.0f));
                floor.AddComponent<platform::BoxCollider>().size = Vec3(20.0f, 1.0f, 20.0f);
            }
            factory = &scene.CreateObject("Factory");
            factory->AddComponent<TriggerListenerComponent>();
            for (int i = 0; i < kSockets; ++i) {
                const Vec3 at(0.55f * static_cast<float>(i % 3), kSocketHeight,
                              0.9f * static_cast<float>(i / 3));
                GameObject& socket = factory->CreateChild("Socket" + std::to_string(i));
                socket.Position(at);
                sockets.push_back(&socket);
                if (kind != kPiles) continue;
                for (int level = 0; level < 8; ++level) {
                    GameObject& cube = scene.CreateObject("Cube");
                    cube.Position(Vec3(at.x, kCube * (static_cast<float>(level) + 0.5f), at.z));
                    cube.AddComponent<platform::BoxCollider>().size = Vec3(kCube);
                }
            }
        });
        module.GetPhysics().Step(0.02f);
    }
};

void BM_OutputSearch(benchmark::State& state) {
    Area area(static_cast<AreaKind>(state.range(0)));
    OutputSpaceSearch search(0.5f);
    const platform::Component& owner = *area.factory->GetComponent<TriggerListenerComponent>();
    // The full area is reported once per search; the benchmark makes many searches.
    const spdlog::level::level_enum level = spdlog::get_level();
    spdlog::set_level(spdlog::level::off);
    for (auto _ : state) benchmark::DoNotOptimize(search.Find(owner, area.sockets, kMaxLayers));
    spdlog::set_level(level);
}
BENCHMARK(BM_OutputSearch)
    ->ArgName("area")
    ->Arg(kEmpty)
    ->Arg(kPiles)
    ->Arg(kNothingBelow)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
