// A game state: a named group of systems with one prebuilt list per hook.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "framework/game_state/game_state_id.h"
#include "framework/game_state/i_game_system.h"

namespace Vennor {

/// A named group of game systems. For each hook it keeps the list of its systems that override
/// the hook and walks it when the hook's moment comes; a system that does not override a hook
/// costs nothing there. Its pipelines may include the systems of other states (ContactStates).
class GameState {
public:
    /// The hook lists of one set of systems, each keeping the order of the systems given.
    class Data {
    public:
        /// Builds the lists of the non-per-frame hooks at once and posts the four per-frame
        /// lists (update, late update, fixed update, custom tick) to the engine's main-thread
        /// queue; until that has run they are empty. Needs a running engine.
        explicit Data(const std::vector<IGameSystem*>& systems);

        /// Whether `system` overrides the hook named `methodName` ("OnUpdate", ...). A system
        /// that is not a GameSystem implements every hook itself. Throws std::invalid_argument
        /// for a name that is not a hook.
        static bool IsOverride(const IGameSystem& system, std::string_view methodName);

        /// Systems with OnGameStart.
        const std::vector<IGameSystem*>& StartingSystems() const { return lists_->starting; }
        /// Systems with OnStateEnter.
        const std::vector<IGameSystem*>& StateEnteringSystems() const { return lists_->entering; }
        /// Systems with OnInit.
        const std::vector<IGameSystem*>& InitingSystems() const { return lists_->initing; }
        /// Systems with OnUpdate (filled by the deferred half).
        const std::vector<IGameSystem*>& UpdatingSystems() const { return lists_->updating; }
        /// Systems with OnLateUpdate (filled by the deferred half).
        const std::vector<IGameSystem*>& LateUpdatingSystems() const {
            return lists_->lateUpdating;
        }
        /// Systems with OnFixedUpdate (filled by the deferred half).
        const std::vector<IGameSystem*>& FixedUpdatingSystems() const {
            return lists_->fixedUpdating;
        }
        /// Systems with OnCustomTick (filled by the deferred half).
        const std::vector<IGameSystem*>& TickingSystems() const { return lists_->ticking; }
        /// Systems with OnStateExit.
        const std::vector<IGameSystem*>& StateExitingSystems() const { return lists_->exiting; }
        /// Systems with OnGameEnd.
        const std::vector<IGameSystem*>& GameEndingSystems() const { return lists_->ending; }

    private:
        struct Lists {
            std::vector<IGameSystem*> starting, entering, initing, updating, lateUpdating,
                fixedUpdating, ticking, exiting, ending;
        };
        /// Shared with the posted half, which fills it even if this Data has been replaced.
        std::shared_ptr<Lists> lists_;
    };

    /// A state `id` of `systems`, in that order; builds its hook lists.
    GameState(GameStateID id, std::vector<IGameSystem*> systems);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    /// The state's key.
    GameStateID ID() const { return id_; }
    /// The state's own systems, in construction order.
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
    using ListOf = const std::vector<IGameSystem*>& (Data::*)() const;

    /// Walks one list of the current Data, reading the list again at every step.
    void Run(ListOf list, void (IGameSystem::*hook)());
    void Setup();

    GameStateID id_;
    std::vector<IGameSystem*> systems_;
    std::vector<GameState*> statesIncluding_;
    std::unique_ptr<Data> data_;
    bool isInited_ = false;
};

}  // namespace Vennor
