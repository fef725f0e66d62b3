// A game state: a named group of systems with one prebuilt list per hook.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/game_state/game_state_id.h"
#include "framework/game_state/i_game_system.h"
#include "platform/core/event.h"

namespace Vennor {

/// A named group of game systems. For each hook it keeps the list of its systems that override
/// the hook and walks it when the hook's moment comes; a system that does not override a hook
/// costs nothing there. Its pipelines may include the systems of other states (ContactStates).
/// A system whose object is destroyed leaves the state and every hook list at once.
class GameState {
public:
    /// The hook lists of one set of systems, each keeping the order of the systems given.
    class Data {
    public:
        /// Builds the lists of the non-per-frame hooks at once and posts the four per-frame
        /// lists (update, late update, fixed update, custom tick) to the engine's main-thread
        /// queue; until that has run they are empty. Needs a running engine.
        explicit Data(const std::vector<IGameSystem*>& systems);

        /// The hooks `system` overrides, as SystemHook bits: what its class declares for a
        /// GameSystem, all nine for a class that implements IGameSystem itself.
        static std::uint32_t HooksOf(const IGameSystem& system);
        /// Whether `system` overrides the hook named `methodName` ("OnUpdate", ...). Throws
        /// std::invalid_argument for a name that is not a hook.
        static bool IsOverride(const IGameSystem& system, std::string_view methodName);

        /// The systems listed under `hook`, in order. While a walk of the state runs, a system
        /// destroyed meanwhile reads as null; the list closes up when the walk ends.
        const std::vector<IGameSystem*>& Systems(SystemHook hook) const;
        /// Systems with OnGameStart.
        const std::vector<IGameSystem*>& StartingSystems() const { return Systems(kOnGameStart); }
        /// Systems with OnStateEnter.
        const std::vector<IGameSystem*>& StateEnteringSystems() const {
            return Systems(kOnStateEnter);
        }
        /// Systems with OnInit.
        const std::vector<IGameSystem*>& InitingSystems() const { return Systems(kOnInit); }
        /// Systems with OnUpdate (filled by the deferred half).
        const std::vector<IGameSystem*>& UpdatingSystems() const { return Systems(kOnUpdate); }
        /// Systems with OnLateUpdate (filled by the deferred half).
        const std::vector<IGameSystem*>& LateUpdatingSystems() const {
            return Systems(kOnLateUpdate);
        }
        /// Systems with OnFixedUpdate (filled by the deferred half).
        const std::vector<IGameSystem*>& FixedUpdatingSystems() const {
            return Systems(kOnFixedUpdate);
        }
        /// Systems with OnCustomTick (filled by the deferred half).
        const std::vector<IGameSystem*>& TickingSystems() const { return Systems(kOnCustomTick); }
        /// Systems with OnStateExit.
        const std::vector<IGameSystem*>& StateExitingSystems() const {
            return Systems(kOnStateExit);
        }
        /// Systems with OnGameEnd.
        const std::vector<IGameSystem*>& GameEndingSystems() const { return Systems(kOnGameEnd); }

    private:
        friend class GameState;

        struct Lists {
            /// Every system with the hooks it overrides, read once from its class.
            std::vector<std::pair<IGameSystem*, std::uint32_t>> members;
            /// One list per hook, by bit index.
            std::array<std::vector<IGameSystem*>, kSystemHookNames.size()> byHook;

            /// Lists the members under each hook of `hooks` that they override.
            void Fill(std::uint32_t hooks);
        };

        /// Takes `system` out of every list; while `walking`, it leaves a null in the hook
        /// lists instead, so that a walk in progress keeps its place.
        void Forget(const IGameSystem& system, bool walking);
        /// Closes up the nulls Forget left.
        void CloseUp();

        /// Shared with the posted half, which fills it even if this Data has been replaced.
        std::shared_ptr<Lists> lists_;
        /// Whether Forget has left nulls to close up.
        bool holes_ = false;
    };

    /// A state `id` of `systems`, in that order; builds its hook lists. Needs a running engine,
    /// whose destructions it follows.
    GameState(GameStateID id, std::vector<IGameSystem*> systems);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    /// The state's key.
    GameStateID ID() const { return id_; }
    /// The state's own systems, in construction order, less those destroyed since.
    const std::vector<IGameSystem*>& Systems() const { return systems_; }
    /// The states whose own systems make up the pipelines, in order; at first just this one.
    const std::vector<GameState*>& StatesIncludingSubstates() const { return statesIncluding_; }
    /// The current hook lists.
    const Data& GetData() const { return *data_; }
    /// Whether the OnInit pipeline has completed.
    bool IsInited() const { return isInited_; }

    /// Puts the own systems of `statesInTheBegining` before, and of `statesInTheEnd` after, the
    /// systems of the states already included, and rebuilds the hook lists.
    void ContactStates(const std::vector<GameState*>& statesInTheBegining,
                       const std::vector<GameState*>& statesInTheEnd);

    /// Runs OnGameStart of the systems.
    void GameStart();
    /// Runs OnGameEnd of the systems.
    void GameEnd();
    /// When `ID` is this state's: OnInit on the first entry, then OnStateEnter.
    void EnterState(GameStateID ID);
    /// When `ID` is this state's: OnStateExit.
    void ExitState(GameStateID ID);
    /// Runs OnInit of the systems unless that has completed before.
    void Init();
    /// Runs OnUpdate of the systems.
    void FrameStep();
    /// Runs OnLateUpdate of the systems.
    void LateFrameStep();
    /// Runs OnFixedUpdate of the systems.
    void FixedStep();
    /// Runs OnCustomTick of the systems; nothing in the game calls it.
    void CustomTick();

private:
    /// Walks the list of `hook` in the current Data, reading the list again at every step.
    void Run(SystemHook hook, void (IGameSystem::*call)());
    void Setup();
    /// `system`'s object is being destroyed: it leaves the state and every hook list.
    void Forget(const IGameSystem& system);

    GameStateID id_;
    std::vector<IGameSystem*> systems_;
    std::vector<GameState*> statesIncluding_;
    std::unique_ptr<Data> data_;
    bool isInited_ = false;
    /// Walks in progress (hooks may start walks of their own).
    int walks_ = 0;
    /// The engine's destruction notices, for systems destroyed while the state holds them.
    platform::Subscription destroyedSubscription_;
};

}  // namespace Vennor
