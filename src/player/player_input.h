// Steering: the game screen's joystick, read every frame into the per-run record.
#pragma once

#include "framework/game_state/game_system.h"
#include "platform/ui/joystick.h"

/// Writes the joystick's direction, scaled to length 1, into `playerInput` of `GameData` every
/// frame: any deflection means full speed. While movement is frozen the input reads (0, 0).
class PlayerInput final : public Vennor::GameSystem {
    PLATFORM_CLASS(PlayerInput, Vennor::GameSystem)
public:
    /// Declares the private state below for the development views; the system has no scene
    /// settings.
    static void DeclareFields(platform::FieldList<PlayerInput>& fields) {
        fields.Private("joystick", &PlayerInput::joystick);
    }

    // Hooks --------------------------------------------------------------------------------------

    /// Takes the joystick of the game screen; throws the scene-part error when the screen has
    /// none.
    void OnInit() override;
    /// Stores this frame's steering direction.
    void OnUpdate() override;

private:
    // Private state ------------------------------------------------------------------------------

    /// The game screen's on-screen joystick.
    platform::Ref<platform::Joystick> joystick;
};
PLATFORM_REGISTER(PlayerInput);
