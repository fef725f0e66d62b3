// Start-up of the character: finds the rig, publishes it to every system and, a moment later,
// pushes the loaded money and an empty backpack to the listeners.
#pragma once

#include <string>
#include <string_view>

#include "framework/game_state/game_system.h"

/// The first system of the game state to initialise: every later system reaches the character
/// through the rig it publishes in `GameData`.
class PlayerLoadingSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(PlayerLoadingSystem, Vennor::GameSystem)
public:
    /// The tag the game gives the character's object: the default of `playerTag`.
    static constexpr std::string_view kPlayerTag = "Player";

    // Scene settings -----------------------------------------------------------------------------

    /// The tag of the character's object.
    std::string playerTag{kPlayerTag};

    /// Declares the setting above for the scene loader.
    static void DeclareFields(platform::FieldList<PlayerLoadingSystem>& fields) {
        fields.Public("playerTag", &PlayerLoadingSystem::playerTag);
    }

    /// Seconds from OnInit to Init: long enough for the game screen to have wired its listeners.
    static constexpr float kInitDelay = 0.1f;

    // Hooks --------------------------------------------------------------------------------------

    /// Publishes the rig of the object tagged `playerTag` and schedules Init 0.1 s later.
    /// Throws the scene-part error when no active object bears the tag or it has no rig.
    void OnInit() override;

private:
    /// Re-sends the money, empties the backpack counter and handles the very first launch.
    void Init();
};
PLATFORM_REGISTER(PlayerLoadingSystem);
