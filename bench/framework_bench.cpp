// Cost of the framework's frame dispatch: a game state of 13 systems, 4 of which work every
// frame (as in the game), driven by the Bootstrap's frame, late-frame and fixed-step callbacks.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "framework/bootstrap.h"
#include "framework/game_state/game_state_component.h"
#include "framework/game_state/game_system.h"
#include "framework/installers/game_state_installer.h"
#include "framework/installers/injections_installer.h"
#include "framework/installers/player_data_installer.h"
#include "platform/engine.h"
#include "platform/storage/key_value_store.h"

namespace {

using Vennor::GameStateID;

/// Works every frame, like the input, movement, animation and radiation systems.
template <int N>
class PerFrameSystem : public Vennor::GameSystem {
    PLATFORM_CLASS(PerFrameSystem, Vennor::GameSystem)
public:
    int work = 0;
    void OnInit() override {}
    void OnUpdate() override { benchmark::DoNotOptimize(++work); }
};

/// Initialises only, like the other nine systems.
template <int N>
class InitSystem : public Vennor::GameSystem {
    PLATFORM_CLASS(InitSystem, Vennor::GameSystem)
public:
    void OnInit() override {}
};

template <int... PerFrame, int... InitOnly>
void AddSystems(platform::Scene& scene, platform::GameObject& state,
                std::integer_sequence<int, PerFrame...>, std::integer_sequence<int, InitOnly...>) {
    (scene.CreateObject("PerFrame" + std::to_string(PerFrame), &state)
         .AddComponent<PerFrameSystem<PerFrame>>(),
     ...);
    (scene.CreateObject("Init" + std::to_string(InitOnly), &state)
         .AddComponent<InitSystem<InitOnly>>(),
     ...);
}

/// An engine running the game scene's framework objects, with the per-frame lists built.
struct GameScene {
    platform::Engine engine;
    platform::MemoryKeyValueStore store;

    GameScene() {
        engine.Provide<platform::KeyValueStore>(&store);
        engine.LoadScene([](platform::Scene& scene) {
            platform::GameObject& core = scene.CreateObject("Core");
            core.AddComponent<Vennor::Bootstrap>();
            core.AddComponent<Vennor::GameStateInstaller>().firstGameState = GameStateID::Game;
            core.AddComponent<Vennor::PlayerDataInstaller>();
            core.AddComponent<Vennor::InjectionsInstaller>();
            platform::GameObject& state = scene.CreateObject("Game");
            state.AddComponent<Vennor::GameStateComponent>().id = GameStateID::Game;
            AddSystems(scene, state, std::make_integer_sequence<int, 4>(),
                       std::make_integer_sequence<int, 9>());
        });
        for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60.0f);
    }
};

/// The Bootstrap's three forwards of one frame with one fixed step.
void BM_FrameDispatch(benchmark::State& state) {
    GameScene game;
    Vennor::Bootstrap& bootstrap = *Vennor::Bootstrap::Instance();
    for (auto _ : state) {
        bootstrap.FixedUpdate();
        bootstrap.Update();
        bootstrap.LateUpdate();
    }
    state.counters["per_frame_systems"] = 4;
}
BENCHMARK(BM_FrameDispatch);

/// A whole engine frame of the same scene, for scale: the dispatch is a small part of it.
void BM_EngineFrame(benchmark::State& state) {
    GameScene game;
    for (auto _ : state) game.engine.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_EngineFrame);

/// Building the scene and running the start-up sequence: registry, installers, injection,
/// game start and the launch state's initialisation.
void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        GameScene game;
        benchmark::DoNotOptimize(Vennor::Bootstrap::Instance());
    }
}
BENCHMARK(BM_StartUp);

}  // namespace
