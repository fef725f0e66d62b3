// A game state laid out in the scene: the object and its subtree hold the state's systems.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/game_state/game_state.h"
#include "framework/game_state/game_state_id.h"
#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace Vennor {

/// Defines one game state in the scene. The state's systems are the game-system components on
/// this object and beneath it (one per object, switched-off subtrees left out); it may also
/// borrow the own systems of other states, run before or after its own.
class GameStateComponent : public platform::Component {
    PLATFORM_CLASS(GameStateComponent, platform::Component)
public:
    /// The state this object defines. Scene data.
    GameStateID id = GameStateID::Loading;
    /// Whether the two borrowed-state lists are applied. Scene data.
    bool useAdditionalStates = false;
    /// States whose own systems run before this state's own. Scene data.
    std::vector<GameStateID> additionalStatesInTheBegining;
    /// States whose own systems run after this state's own. Scene data.
    std::vector<GameStateID> additionalStatesInTheEnd;

    /// The state this object defines.
    GameStateID ID() const { return id; }
    /// Whether the borrowed-state lists are applied.
    bool UseAdditionalStates() const { return useAdditionalStates; }
    /// States borrowed at the beginning.
    const std::vector<GameStateID>& AdditionalStatesInTheBegining() const {
        return additionalStatesInTheBegining;
    }
    /// States borrowed at the end.
    const std::vector<GameStateID>& AdditionalStatesInTheEnd() const {
        return additionalStatesInTheEnd;
    }
    /// The class names of the systems found by the latest CreateState, for display.
    const std::vector<std::string>& SystemNames() const { return systemNames; }

    /// Builds a new state from the systems found in the scene now and keeps it.
    std::shared_ptr<GameState> CreateState();
    /// The state built before, or a new one.
    std::shared_ptr<GameState> GetState();

    static void DeclareFields(platform::FieldList<GameStateComponent>& fields) {
        fields.Public("id", &GameStateComponent::id)
            .Public("useAdditionalStates", &GameStateComponent::useAdditionalStates)
            .Public("additionalStatesInTheBegining",
                    &GameStateComponent::additionalStatesInTheBegining)
            .Public("additionalStatesInTheEnd", &GameStateComponent::additionalStatesInTheEnd)
            .Private("systemNames", &GameStateComponent::systemNames);
    }

private:
    std::vector<std::string> systemNames;
    std::shared_ptr<GameState> state;
};
PLATFORM_REGISTER(GameStateComponent);

}  // namespace Vennor
