/*
 * Sorts systems into one list per hook and walks the matching list when a state starts, is
 * entered, steps, is left or ends. Setup gathers the own systems of the included states into a new
 * Data, whose per-frame lists arrive later through the engine's main-thread queue. The hook calls
 * go through Run, which counts the walks in progress. A destroyed system reaches Forget, which
 * uses that count to choose between erasing it and leaving a null for CloseUp to remove.
 */
#include "framework/game_state/game_state.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "framework/game_state/game_system.h"
#include "platform/engine.h"

namespace Vennor {

namespace {

/// The hooks whose lists the main-thread queue fills.
constexpr std::uint32_t kPerFrameHooks = kOnUpdate | kOnLateUpdate | kOnFixedUpdate | kOnCustomTick;

/// The position of `hook`'s list.
std::size_t IndexOf(SystemHook hook) {
    // The number of trailing zero bits is the bit's index: kOnUpdate is 1u << 3, so its list is at
    // 3. Pass a single hook, since a combined mask would give only its lowest one.
    return static_cast<std::size_t>(std::countr_zero(static_cast<std::uint32_t>(hook)));
}

}  // namespace

// Data -------------------------------------------------------------------------------------------

GameState::Data::Data(const std::vector<IGameSystem*>& systems)
    : lists_(std::make_shared<Lists>()) {
    lists_->members.reserve(systems.size());
    // Each pointer is dereferenced here, so none may be null.
    for (IGameSystem* system : systems) lists_->members.emplace_back(system, HooksOf(*system));
    lists_->Fill(kAllSystemHooks & ~kPerFrameHooks);
    // The per-frame lists are filled from the main-thread queue, so a frame dispatched before it
    // has drained runs none of them.
    platform::Engine::Current().Post([lists = lists_] { lists->Fill(kPerFrameHooks); });
}

std::uint32_t GameState::Data::HooksOf(const IGameSystem& system) {
    if (const auto* derived = dynamic_cast<const GameSystem*>(&system))
        return derived->GetClass().layerHooks;
    return kAllSystemHooks;
}

// Relies on kSystemHookNames keeping the order of the SystemHook bits: "OnInit" is found at
// position 2, which gives 1u << 2, the value of kOnInit.
bool GameState::Data::IsOverride(const IGameSystem& system, std::string_view methodName) {
    const auto name = std::find(kSystemHookNames.begin(), kSystemHookNames.end(), methodName);
    if (name == kSystemHookNames.end())
        throw std::invalid_argument("\"" + std::string(methodName) +
                                    "\" is not a game-system hook");
    const std::uint32_t bit = 1u << (name - kSystemHookNames.begin());
    return (HooksOf(system) & bit) != 0;
}

const std::vector<IGameSystem*>& GameState::Data::Systems(SystemHook hook) const {
    return lists_->byHook[IndexOf(hook)];
}

// Works from members rather than from the systems first given, so a system forgotten before the
// queued fill runs does not come back with it. Members are visited in order, which gives each list
// the order of the systems.
void GameState::Data::Lists::Fill(std::uint32_t hooks) {
    for (std::size_t index = 0; index < byHook.size(); ++index) {
        const std::uint32_t bit = 1u << index;
        if (!(hooks & bit)) continue;
        std::vector<IGameSystem*>& list = byHook[index];
        // Starting from an empty list keeps a repeated fill from listing a system twice.
        list.clear();
        for (const auto& [system, overridden] : members)
            if (overridden & bit) list.push_back(system);
    }
}

// The null keeps later positions unchanged. If a walk is at index 1 of [A, B, C] and A is
// destroyed, the list becomes [null, B, C] and index 2 still reaches C; erasing A would move C to
// index 1 and the walk would miss it.
void GameState::Data::Forget(const IGameSystem& system, bool walking) {
    std::erase_if(lists_->members, [&](const auto& member) { return member.first == &system; });
    for (std::vector<IGameSystem*>& list : lists_->byHook) {
        if (walking)
            std::replace(list.begin(), list.end(), const_cast<IGameSystem*>(&system),
                         static_cast<IGameSystem*>(nullptr));
        else
            std::erase(list, &system);
    }
    holes_ = holes_ || walking;
}

void GameState::Data::CloseUp() {
    // Clears the flag as it reads it, so walks that lost no system skip the scan of the lists.
    if (!std::exchange(holes_, false)) return;
    for (std::vector<IGameSystem*>& list : lists_->byHook) std::erase(list, nullptr);
}

// GameState --------------------------------------------------------------------------------------

GameState::GameState(GameStateID id, std::vector<IGameSystem*> systems)
    : id_(id), systems_(std::move(systems)), statesIncluding_{this} {
    Setup();
    destroyedSubscription_ =
        platform::Engine::Current().ComponentDestroyed.Add([this](platform::Component& component) {
            if (const auto* system = dynamic_cast<const IGameSystem*>(&component)) Forget(*system);
        });
}

// The result is beginning, already included, end, and repeated calls wrap further: [S] with [A]
// and [B] becomes [A, S, B], then [C] at the beginning gives [C, A, S, B]. Duplicates are kept, so
// a state named twice has its systems run twice. The pointers are stored and read again by later
// rebuilds.
void GameState::ContactStates(const std::vector<GameState*>& statesInTheBegining,
                              const std::vector<GameState*>& statesInTheEnd) {
    std::vector<GameState*> states = statesInTheBegining;
    states.insert(states.end(), statesIncluding_.begin(), statesIncluding_.end());
    states.insert(states.end(), statesInTheEnd.begin(), statesInTheEnd.end());
    statesIncluding_ = std::move(states);
    Setup();
}

// Takes a snapshot: systems are copied from each included state's own list, not from its
// pipelines, so states borrowed by a borrowed state are not pulled in.
void GameState::Setup() {
    std::vector<IGameSystem*> all;
    for (const GameState* state : statesIncluding_)
        all.insert(all.end(), state->systems_.begin(), state->systems_.end());
    data_ = std::make_unique<Data>(all);
}

void GameState::Forget(const IGameSystem& system) {
    // A system borrowed from another state is not in this list but may still be in the hook lists,
    // so both are searched.
    std::erase(systems_, &system);
    data_->Forget(system, walks_ > 0);
}

void GameState::Run(SystemHook hook, void (IGameSystem::*call)()) {
    // Hooks may destroy systems (which leave nulls while a walk runs) and start walks of their
    // own; the outermost walk closes the lists up, also when a hook throws.
    struct Walk {
        GameState& state;
        explicit Walk(GameState& walked) : state(walked) { ++state.walks_; }
        ~Walk() {
            // With a nested walk the count goes 1, 2, 1, 0, and only the last step closes the
            // lists.
            if (--state.walks_ == 0) state.data_->CloseUp();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
    } walk(*this);
    for (std::size_t i = 0;; ++i) {
        // Fetched anew because a hook may call ContactStates, which replaces data_; a reference or
        // iterator kept across the call would dangle.
        const std::vector<IGameSystem*>& systems = data_->Systems(hook);
        if (i >= systems.size()) return;
        if (IGameSystem* system = systems[i]) (system->*call)();
    }
}

void GameState::GameStart() {
    Run(kOnGameStart, &IGameSystem::OnGameStart);
}

void GameState::GameEnd() {
    Run(kOnGameEnd, &IGameSystem::OnGameEnd);
}

void GameState::EnterState(GameStateID ID) {
    // Another state's ID is ignored, so the same ID can be offered to several states.
    if (ID != id_) return;
    Init();
    Run(kOnStateEnter, &IGameSystem::OnStateEnter);
}

void GameState::ExitState(GameStateID ID) {
    if (ID != id_) return;
    Run(kOnStateExit, &IGameSystem::OnStateExit);
}

// May also be called ahead of the first entry, which then goes straight to OnStateEnter.
void GameState::Init() {
    if (isInited_) return;
    // A hook that throws leaves the state uninitialised, so the next entry runs OnInit again.
    Run(kOnInit, &IGameSystem::OnInit);
    isInited_ = true;
}

void GameState::FrameStep() {
    Run(kOnUpdate, &IGameSystem::OnUpdate);
}

void GameState::LateFrameStep() {
    Run(kOnLateUpdate, &IGameSystem::OnLateUpdate);
}

void GameState::FixedStep() {
    Run(kOnFixedUpdate, &IGameSystem::OnFixedUpdate);
}

void GameState::CustomTick() {
    Run(kOnCustomTick, &IGameSystem::OnCustomTick);
}

}  // namespace Vennor
