// Walking, falling and turning of the character from the steering input.
#pragma once

#include "framework/game_state/game_system.h"
#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"

/// Moves the character controller at a constant speed in the input's direction, lets it fall
/// at a constant 9.8 units per second while off the ground, and turns it towards the input.
/// Nothing happens while movement is frozen.
class PlayerMovement final : public Vennor::GameSystem {
    PLATFORM_CLASS(PlayerMovement, Vennor::GameSystem)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// Share of the remaining turn closed per second (1/8 per frame at 60 fps); fixed at
    /// construction, a scene may tune it.
    float turnSpeed = 7.5f;

    /// Declares the setting above and the state below for the scene loader and the views.
    static void DeclareFields(platform::FieldList<PlayerMovement>& fields) {
        fields.Public("playerSpeed", &PlayerMovement::playerSpeed)
            .Public("turnSpeed", &PlayerMovement::turnSpeed)
            .Private("playerController", &PlayerMovement::playerController)
            .Private("playerTransform", &PlayerMovement::playerTransform);
    }

    // Running state ------------------------------------------------------------------------------

    /// Walking speed in world units per second, copied from `GameData` at initialisation.
    float playerSpeed = 0.0f;

    // Hooks --------------------------------------------------------------------------------------

    /// Takes the speed and the rig's controller; throws the scene-part error when the rig has
    /// none.
    void OnInit() override;
    /// Moves, falls and turns by this frame's time.
    void OnUpdate() override;

    /// Fall speed: the world down vector times 0.98 times 10 units per second, never faster.
    static constexpr float kFallSpeed = 0.98f * 10.0f;
    /// Inputs shorter than this keep the current facing.
    static constexpr float kTurnThreshold = 0.1f;

private:
    /// Falls for `deltaTime` when the last move did not touch ground.
    void GroundCheck(float deltaTime);
    /// Turns towards the input unless it is too short to give a direction.
    void LookAtInput(float deltaTime);

    // Private state ------------------------------------------------------------------------------

    /// The rig's character controller.
    platform::Ref<platform::CharacterController> playerController;
    /// The controller's object, whose rotation is the character's facing.
    platform::Ref<platform::GameObject> playerTransform;
};
PLATFORM_REGISTER(PlayerMovement);
