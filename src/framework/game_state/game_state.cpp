#include "framework/game_state/game_state.h"

#include <stdexcept>
#include <string>

#include "framework/game_state/game_system.h"
#include "platform/engine.h"

namespace Vennor {

namespace {

/// The bit of the hook named `name`.
std::uint32_t HookBit(std::string_view name) {
    for (std::size_t i = 0; i < kSystemHookNames.size(); ++i)
        if (kSystemHookNames[i] == name) return 1u << i;
    throw std::invalid_argument("\"" + std::string(name) + "\" is not a game-system hook");
}

/// The systems of `systems` that override the hook named `hook`, in order.
std::vector<IGameSystem*> Overriding(const std::vector<IGameSystem*>& systems,
                                     std::string_view hook) {
    std::vector<IGameSystem*> result;
    for (IGameSystem* system : systems)
        if (GameState::Data::IsOverride(*system, hook)) result.push_back(system);
    return result;
}

}  // namespace

// Data -------------------------------------------------------------------------------------------

GameState::Data::Data(const std::vector<IGameSystem*>& systems)
    : lists_(std::make_shared<Lists>()) {
    lists_->starting = Overriding(systems, "OnGameStart");
    lists_->entering = Overriding(systems, "OnStateEnter");
    lists_->initing = Overriding(systems, "OnInit");
    lists_->exiting = Overriding(systems, "OnStateExit");
    lists_->ending = Overriding(systems, "OnGameEnd");
    // The per-frame lists are filled from the main-thread queue, so a frame dispatched before it
    // has drained runs none of them.
    platform::Engine::Current().Post([lists = lists_, systems] {
        lists->updating = Overriding(systems, "OnUpdate");
        lists->lateUpdating = Overriding(systems, "OnLateUpdate");
        lists->fixedUpdating = Overriding(systems, "OnFixedUpdate");
        lists->ticking = Overriding(systems, "OnCustomTick");
    });
}

bool GameState::Data::IsOverride(const IGameSystem& system, std::string_view methodName) {
    const std::uint32_t bit = HookBit(methodName);
    if (const auto* derived = dynamic_cast<const GameSystem*>(&system))
        return (derived->GetClass().layerHooks & bit) != 0;
    return true;
}

// GameState --------------------------------------------------------------------------------------

GameState::GameState(GameStateID id, std::vector<IGameSystem*> systems)
    : id_(id), systems_(std::move(systems)), statesIncluding_{this} {
    Setup();
}

void GameState::ContactStates(const std::vector<GameState*>& statesInTheBegining,
                              const std::vector<GameState*>& statesInTheEnd) {
    std::vector<GameState*> states = statesInTheBegining;
    states.insert(states.end(), statesIncluding_.begin(), statesIncluding_.end());
    states.insert(states.end(), statesInTheEnd.begin(), statesInTheEnd.end());
    statesIncluding_ = std::move(states);
    Setup();
}

void GameState::Setup() {
    std::vector<IGameSystem*> all;
    for (const GameState* state : statesIncluding_)
        all.insert(all.end(), state->systems_.begin(), state->systems_.end());
    data_ = std::make_unique<Data>(all);
}

void GameState::Run(ListOf list, void (IGameSystem::*hook)()) {
    for (std::size_t i = 0;; ++i) {
        const std::vector<IGameSystem*>& systems = ((*data_).*list)();
        if (i >= systems.size()) return;
        (systems[i]->*hook)();
    }
}

void GameState::GameStart() {
    Run(&Data::StartingSystems, &IGameSystem::OnGameStart);
}

void GameState::GameEnd() {
    Run(&Data::GameEndingSystems, &IGameSystem::OnGameEnd);
}

void GameState::EnterState(GameStateID ID) {
    if (ID != id_) return;
    Init();
    Run(&Data::StateEnteringSystems, &IGameSystem::OnStateEnter);
}

void GameState::ExitState(GameStateID ID) {
    if (ID != id_) return;
    Run(&Data::StateExitingSystems, &IGameSystem::OnStateExit);
}

void GameState::Init() {
    if (isInited_) return;
    // A hook that throws leaves the state uninitialised, so the next entry runs OnInit again.
    Run(&Data::InitingSystems, &IGameSystem::OnInit);
    isInited_ = true;
}

void GameState::FrameStep() {
    Run(&Data::UpdatingSystems, &IGameSystem::OnUpdate);
}

void GameState::LateFrameStep() {
    Run(&Data::LateUpdatingSystems, &IGameSystem::OnLateUpdate);
}

void GameState::FixedStep() {
    Run(&Data::FixedUpdatingSystems, &IGameSystem::OnFixedUpdate);
}

void GameState::CustomTick() {
    Run(&Data::TickingSystems, &IGameSystem::OnCustomTick);
}

}  // namespace Vennor
