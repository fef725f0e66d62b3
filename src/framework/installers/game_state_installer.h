// The first start-up installer: builds the game states from the scene into a state machine.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "framework/game_state/fsm_processor.h"
#include "framework/game_state/game_state.h"
#include "framework/game_state/game_state_id.h"
#include "framework/installers/installer.h"

namespace Vennor {

class GameStateComponent;

/// Turns the scene's GameStateComponents into states, puts them into a new state machine, wires
/// them to the machine's and the Bootstrap's notifications, links borrowed states, and hands the
/// machine and the launch states to the Bootstrap.
class GameStateInstaller : public Installer {
    PLATFORM_CLASS(GameStateInstaller, Installer)
public:
    /// True: launch the states of gameStatesOrder; false: only firstGameState. Scene data.
    bool useArray = false;
    /// The single launch state when useArray is false. Scene data.
    GameStateID firstGameState = GameStateID::Game;
    /// The launch states, in order, when useArray is true. Scene data.
    std::vector<GameStateID> gameStatesOrder;

    /// First of the installers.
    int Order() const override { return 1; }
    /// Builds the machine and the launch list and stores them in the Bootstrap.
    void Process() override;

    static void DeclareFields(platform::FieldList<GameStateInstaller>& fields) {
        fields.Public("useArray", &GameStateInstaller::useArray)
            .Public("firstGameState", &GameStateInstaller::firstGameState)
            .Public("gameStatesOrder", &GameStateInstaller::gameStatesOrder);
    }

private:
    using StateMap = std::map<GameStateID, std::shared_ptr<GameState>>;

    void InitializeFSM(const std::vector<GameStateComponent*>& setupers,
                       const StateMap& statesDictionary);
    void HandleSharedStates(const std::vector<GameStateComponent*>& setupers);
    void SubscribeStateToEvents(const std::shared_ptr<GameState>& state);

    /// The machine built by Process.
    std::shared_ptr<FSMProcessor<GameStateID, GameState>> fsm;
    /// The states' bindings to the machine and the Bootstrap; they go with the installer.
    std::vector<platform::Subscription> stateSubscriptions_;
};
PLATFORM_REGISTER(GameStateInstaller);

}  // namespace Vennor
