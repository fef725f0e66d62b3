/*
 * Creates one state per GameStateComponent of the scene, collects the states in a fresh machine
 * and passes that machine on with the launch list. Process drives the work: it refuses two
 * components with one id, InitializeFSM then fills the machine and subscribes each state, and
 * HandleSharedStates last resolves borrowed ids by looking them up in the filled machine. The
 * Bootstrap's own fields are set only once all of this has succeeded.
 */
#include "framework/installers/game_state_installer.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/bootstrap.h"
#include "framework/game_state/game_state_component.h"
#include "platform/core/scene_part.h"

namespace Vennor {

namespace {

Bootstrap& RequireBootstrap(const platform::Component& installer) {
    if (Bootstrap* bootstrap = Bootstrap::Instance()) return *bootstrap;
    throw std::logic_error(platform::DescribePart(installer) +
                           ": there is no Bootstrap to hand the states to");
}

}  // namespace

void GameStateInstaller::Process() {
    Bootstrap& bootstrap = RequireBootstrap(*this);
    // With useArray the whole list is copied, so an empty gameStatesOrder gives an empty launch
    // list; otherwise the list holds just firstGameState.
    std::vector<GameStateID> launch =
        useArray ? gameStatesOrder : std::vector<GameStateID>{firstGameState};

    const std::vector<GameStateComponent*> setupers =
        GetEngine().GetScene().FindAll<GameStateComponent>();
    StateMap statesDictionary;
    std::map<GameStateID, const GameStateComponent*> definedBy;
    for (GameStateComponent* setuper : setupers) {
        // emplace leaves an existing entry alone, so on a duplicate id `previous` is the first
        // component and the message can name both places. The check comes before CreateState, so
        // the duplicate creates no state.
        const auto [previous, added] = definedBy.emplace(setuper->ID(), setuper);
        if (!added)
            throw std::invalid_argument(
                "state " + platform::EnumName(setuper->ID()) + " is defined twice: on \"" +
                previous->second->Owner().Path() + "\" and on \"" + setuper->Owner().Path() + "\"");
        statesDictionary.emplace(setuper->ID(), setuper->CreateState());
    }

    // All states must be in the machine before any borrowing is resolved, since a component may
    // borrow from one that comes later in `setupers`.
    InitializeFSM(setupers, statesDictionary);
    HandleSharedStates(setupers);

    bootstrap.launchStates = std::move(launch);
    bootstrap.fsm = fsm;
}

void GameStateInstaller::InitializeFSM(const std::vector<GameStateComponent*>& setupers,
                                       const StateMap& statesDictionary) {
    fsm = std::make_shared<FSMProcessor<GameStateID, GameState>>();
    for (const GameStateComponent* setuper : setupers) {
        // The lookup cannot miss: Process filled the map from these same components.
        const std::shared_ptr<GameState>& state = statesDictionary.at(setuper->ID());
        fsm->AddState(setuper->ID(), state);
        SubscribeStateToEvents(state);
    }
}

void GameStateInstaller::SubscribeStateToEvents(const std::shared_ptr<GameState>& state) {
    Bootstrap& bootstrap = RequireBootstrap(*this);
    // The machine keeps its states alive, so its handlers may hold them plainly.
    GameState* plain = state.get();
    // The id is passed on unfiltered, so each state is called for every id the machine reports,
    // not just its own.
    stateSubscriptions_.push_back(
        fsm->OnStateEnter.Add([plain](GameStateID id) { plain->EnterState(id); }));
    stateSubscriptions_.push_back(
        fsm->OnStateExit.Add([plain](GameStateID id) { plain->ExitState(id); }));
    // These handlers sit in the Bootstrap's events, not in the machine, so they share ownership
    // and keep the state alive by themselves.
    stateSubscriptions_.push_back(bootstrap.GameStartEvent.Add([state] { state->GameStart(); }));
    stateSubscriptions_.push_back(bootstrap.GameEndEvent.Add([state] { state->GameEnd(); }));
}

void GameStateInstaller::HandleSharedStates(const std::vector<GameStateComponent*>& setupers) {
    for (const GameStateComponent* setuper : setupers) {
        if (!setuper->UseAdditionalStates()) continue;
        const auto borrowed = [&](const std::vector<GameStateID>& ids, std::string_view field) {
            std::vector<GameState*> states;
            for (GameStateID id : ids) {
                // The machine's own exception knows neither the component nor the field, so it is
                // replaced by one that names both.
                try {
                    states.push_back(&fsm->GetState(id));
                } catch (const std::out_of_range&) {
                    throw std::out_of_range(platform::DescribePart(*setuper) + ": " +
                                            std::string(field) + " borrows state " +
                                            platform::EnumName(id) +
                                            ", which no GameStateComponent defines");
                }
            }
            return states;
        };
        fsm->GetState(setuper->ID())
            .ContactStates(
                borrowed(setuper->AdditionalStatesInTheBegining(), "additionalStatesInTheBegining"),
                borrowed(setuper->AdditionalStatesInTheEnd(), "additionalStatesInTheEnd"));
    }
}

}  // namespace Vennor
