/*
 * Starts the game once, then hands the engine's frame callbacks to the current state. Start
 * gathers shared objects, registers the scene's systems and lets the installers supply the rest
 * before it resolves the records and raises the start events, so the order of its steps matters. A
 * failed check throws and ends start-up at that point. ChangeGameState keeps the current and
 * previous state that the frame callbacks and ID queries read.
 */
#include "framework/bootstrap.h"

#include <algorithm>

#include "data/game_config.h"
#include "data/game_data.h"
#include "data/player_data.h"
#include "framework/game_state/game_state.h"
#include "framework/game_state/game_system.h"
#include "framework/installers/installer.h"

namespace Vennor {

namespace {

/// The first item whose concrete class is exactly `T` (derived classes do not count).
template <typename T>
T* FirstExactly(const std::vector<platform::Object*>& items) {
    // An empty entry is skipped before typeid, which throws on a dereferenced null pointer. Of two
    // exact matches the earlier wins.
    for (platform::Object* item : items)
        if (item && typeid(*item) == typeid(T)) return static_cast<T*>(item);
    return nullptr;
}

}  // namespace

// SystemRegistry ---------------------------------------------------------------------------------

void Bootstrap::SystemRegistry::Add(GameSystem& system) {
    const std::type_index type(typeid(system));
    const auto [entry, added] = byType_.emplace(type, &system);
    // emplace leaves an existing entry alone, so entry->second is the earlier system and the
    // message can name both. Throwing before push_back keeps map and list in step.
    if (!added)
        throw std::invalid_argument("two game systems of type " +
                                    ReflectionExtensions::TypeName(typeid(system)) +
                                    " are active: on \"" + entry->second->Owner().Path() +
                                    "\" and on \"" + system.Owner().Path() + "\"");
    order_.push_back(&system);
}

void Bootstrap::SystemRegistry::Remove(const GameSystem& system) {
    const auto found = byType_.find(std::type_index(typeid(system)));
    // The pointer is compared too: an unregistered object of the same class must not evict the
    // registered one.
    if (found == byType_.end() || found->second != &system) return;
    byType_.erase(found);
    std::erase(order_, &system);
}

GameSystem* Bootstrap::SystemRegistry::Find(std::type_index type) const {
    const auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

// Bootstrap --------------------------------------------------------------------------------------

PLATFORM_REGISTER(Bootstrap);

// Defaulted here, where GameData is complete, because the unique_ptr member must be able to delete
// it.
Bootstrap::Bootstrap() = default;
Bootstrap::~Bootstrap() = default;

void Bootstrap::DeclareFields(platform::FieldList<Bootstrap>& fields) {
    fields.Public("config", &Bootstrap::config);
}

void Bootstrap::Start() {
    // The screen manager has started before us and put the screens first into the list.
    if (config) itemsToInject.push_back(config);
    ownedGameData_ = std::make_unique<Vennor::GameData>();
    itemsToInject.push_back(ownedGameData_.get());
    RegisterSystems();
    RunInstallers();
    ResolveRecords();
    GamePreStartEvent.Raise();
    GameStartEvent.Raise();
    if (launchStates.empty())
        platform::Log::Error("Bootstrap on \"" + Owner().Path() +
                             "\" has no launch states: no state will receive the frame callbacks");
    // With launch states A and B, A is entered and left again before B is entered, so B ends up
    // current and A last.
    for (const GameStateID id : launchStates) ChangeGameState(id);
}

void Bootstrap::RegisterSystems() {
    systemDestroyed_ = GetEngine().ComponentDestroyed.Add([this](platform::Component& component) {
        if (const auto* system = dynamic_cast<const GameSystem*>(&component))
            systems.Remove(*system);
    });
    for (GameSystem* system : GetEngine().GetScene().FindAll<GameSystem>()) systems.Add(*system);
}

void Bootstrap::RunInstallers() {
    std::vector<Installer*> installers = GetEngine().GetScene().FindAll<Installer>();
    // Stable, so installers of equal order keep the order FindAll gave: 5, 0, 5 runs as 0, first
    // 5, second 5.
    std::stable_sort(
        installers.begin(), installers.end(),
        [](const Installer* a, const Installer* b) { return a->Order() < b->Order(); });
    for (Installer* installer : installers) installer->Process();
}

void Bootstrap::ResolveRecords() {
    gameData_ = FirstExactly<Vennor::GameData>(itemsToInject);
    if (!gameData_)
        throw std::out_of_range("no GameData among the objects to inject of the Bootstrap on \"" +
                                Owner().Path() + "\"");
    // Start puts no PlayerData into the list itself, so this look-up must follow the installers. A
    // missing record ends start-up before either start event.
    playerData_ = FirstExactly<Vennor::PlayerData>(itemsToInject);
    if (!playerData_)
        throw std::out_of_range("no PlayerData among the objects to inject of the Bootstrap on \"" +
                                Owner().Path() + "\": the scene needs a PlayerDataInstaller");
}

void Bootstrap::Update() {
    if (currentState) currentState->FrameStep();
}

void Bootstrap::LateUpdate() {
    if (currentState) currentState->LateFrameStep();
}

void Bootstrap::FixedUpdate() {
    if (currentState) currentState->FixedStep();
}

void Bootstrap::SaveGame() {
    SaveEvent.Raise();
}

void Bootstrap::GameRestart(int sceneIndex) {
    platform::Engine& engine = GetEngine();
    // Checked first so that a bad index ends nothing.
    if (sceneIndex < 0 || static_cast<std::size_t>(sceneIndex) >= engine.SceneCount())
        throw std::out_of_range("GameRestart: no scene with build index " +
                                std::to_string(sceneIndex) + " (there are " +
                                std::to_string(engine.SceneCount()) + ")");
    // Game end comes before the save so that what its handlers change can still be written.
    GameEndEvent.Raise();
    SaveEvent.Raise();
    engine.LoadScene(sceneIndex);
}

void Bootstrap::ChangeGameState(GameStateID id) {
    if (!fsm)
        throw std::logic_error("ChangeGameState(" + platform::EnumName(id) +
                               "): the Bootstrap has no state machine; the scene needs a "
                               "GameStateInstaller");
    // The first change has no state to leave, so no exit event is raised. Entering A, B, C in turn
    // makes lastState null, then A, then B.
    if (currentState) {
        StateExitEvent.Raise(currentState->ID());
        lastState = currentState;
    }
    fsm->ChangeState(id);
    StateEnterEvent.Raise(id);
    // Last, so that every hook and handler above still sees the previous state as current.
    currentState = fsm->CurrentState();
}

// Inside a StateEnterEvent handler this still gives the state being left, and throws on the first
// change; the handler's argument carries the new ID.
GameStateID Bootstrap::GetCurrentGamestateID() const {
    if (!currentState)
        throw std::logic_error("GetCurrentGamestateID: no state has been entered yet");
    return currentState->ID();
}

GameStateID Bootstrap::GetLastGamestateID() const {
    if (!lastState)
        throw std::logic_error("GetLastGamestateID: the state has not changed twice yet");
    return lastState->ID();
}

}  // namespace Vennor
