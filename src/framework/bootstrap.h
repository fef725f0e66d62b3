// The Bootstrap: starts the game in its start-up step and then drives the current game state.
#pragma once

#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/game_state/fsm_processor.h"
#include "framework/game_state/game_state_id.h"
#include "framework/singleton.h"
#include "framework/start_order.h"
#include "platform/core/event.h"

namespace Vennor {

class GameConfig;
class GameData;
class PlayerData;
class GameState;
class GameSystem;
class GameStateInstaller;
class InjectionsInstaller;
class PlayerDataInstaller;
class UIManager;
namespace Tools {
class DatasDrawer;
}

/// The one object that starts the game and drives it. In its start-up step it registers the
/// scene's game systems, runs the installers, resolves the two records, announces the game start
/// and enters the launch states; afterwards it forwards the frame, late-frame and fixed-step
/// callbacks to the current state. Game code changes state, reaches other systems, asks for a
/// save and restarts through it.
class Bootstrap : public Singleton<Bootstrap> {
    PLATFORM_CLASS(Bootstrap, Singleton<Bootstrap>)
public:
    /// After the screen manager, which fills the injection list with the screens and binds them
    /// to the state notifications the launch raises.
    static constexpr int kStartOrder = StartOrder::kBootstrap;

    /// The configuration asset, set in the scene; shared with every system through injection
    /// (left out of the injection list when unset).
    GameConfig* config = nullptr;

    /// Raised once in the start-up step, before GameStartEvent: the injection runs here.
    platform::Event<> GamePreStartEvent;
    /// Raised once in the start-up step, after GamePreStartEvent: every state's game start.
    platform::Event<> GameStartEvent;
    /// Raised when the game is restarted: every state's game end.
    platform::Event<> GameEndEvent;
    /// Raised when a save is asked for and on restart; the player-data installer writes then.
    platform::Event<> SaveEvent;
    /// Raised after a state has been entered, with its ID.
    platform::Event<GameStateID> StateEnterEvent;
    /// Raised before a state is left, with its ID.
    platform::Event<GameStateID> StateExitEvent;

    /// An empty injection list; the records come in the start-up step.
    Bootstrap();
    /// Frees the per-run record.
    ~Bootstrap() override;

    /// The player's persistent record, resolved in the start-up step; null before.
    Vennor::PlayerData* PlayerData() const { return playerData_; }
    /// The per-run record, created in the start-up step; null before.
    Vennor::GameData* GameData() const { return gameData_; }

    /// The registered system whose concrete class is exactly `T`; throws std::out_of_range when
    /// there is none (a base class or interface never matches, and a destroyed system has left).
    template <typename T>
    T& GetSystem() const;

    /// Asks for a save: raises SaveEvent.
    void SaveGame();
    /// Ends the game (game-end pipelines, save) and loads the scene with build index
    /// `sceneIndex`; inside a frame the load happens at the end of the frame.
    void GameRestart(int sceneIndex);
    /// Leaves the current state and enters state `id`. Throws std::out_of_range for an ID with
    /// no state, after the old state has been left.
    void ChangeGameState(GameStateID id);
    /// The ID of the current state; throws std::logic_error before the first state change.
    GameStateID GetCurrentGamestateID() const;
    /// The ID of the state before the latest change; throws std::logic_error before the second.
    GameStateID GetLastGamestateID() const;

    /// Start-up step: registry, installers, records, game start, launch states.
    void Start() override;
    /// Runs the current state's frame pipeline.
    void Update() override;
    /// Runs the current state's late-frame pipeline.
    void LateUpdate() override;
    /// Runs the current state's fixed-step pipeline.
    void FixedUpdate() override;

    /// Declared in the source, where GameConfig is complete.
    static void DeclareFields(platform::FieldList<Bootstrap>& fields);

private:
    friend class GameStateInstaller;
    friend class InjectionsInstaller;
    friend class PlayerDataInstaller;
    friend class UIManager;
    friend class Tools::DatasDrawer;

    /// Game systems by concrete class, in the order they were registered.
    class SystemRegistry {
    public:
        /// Adds `system` under its concrete class; throws std::invalid_argument when a system
        /// of that class is already registered.
        void Add(GameSystem& system);
        /// Takes `system` out, if it is registered.
        void Remove(const GameSystem& system);
        /// The system of exactly this class, or null.
        GameSystem* Find(std::type_index type) const;
        /// Every registered system, in registration order.
        const std::vector<GameSystem*>& All() const { return order_; }

    private:
        std::unordered_map<std::type_index, GameSystem*> byType_;
        std::vector<GameSystem*> order_;
    };

    void RegisterSystems();
    void RunInstallers();
    void ResolveRecords();

    /// States to enter, in order, at the end of start-up; written by the state installer.
    std::vector<GameStateID> launchStates;
    /// The scene's game systems, registered in the start-up step.
    SystemRegistry systems;
    /// Shared objects the injection hands to the systems: screens, config, records, assets.
    std::vector<platform::Object*> itemsToInject;
    /// The state machine; written by the state installer.
    std::shared_ptr<FSMProcessor<GameStateID, GameState>> fsm;
    /// The state that receives the frame callbacks; null before the first state change.
    GameState* currentState = nullptr;
    /// The state current before the latest change; null before the second change.
    GameState* lastState = nullptr;

    /// The engine's destruction notices: a destroyed system leaves the registry.
    platform::Subscription systemDestroyed_;
    std::unique_ptr<Vennor::GameData> ownedGameData_;
    Vennor::GameData* gameData_ = nullptr;
    Vennor::PlayerData* playerData_ = nullptr;
};
template <typename T>
T& Bootstrap::GetSystem() const {
    GameSystem* found = systems.Find(std::type_index(typeid(T)));
    if (!found)
        throw std::out_of_range("no game system of type " + ReflectionExtensions::TypeName<T>() +
                                " is registered");
    return static_cast<T&>(*found);
}

}  // namespace Vennor
