// The character's animation parameters: walking speed and the death flag.
#pragma once

#include "framework/game_state/game_system.h"
#include "platform/graphics/animator.h"

/// Feeds the length of the steering input to "Speed" every frame, and the death flag to "Die".
class PlayerAnimator final : public Vennor::GameSystem {
    PLATFORM_CLASS(PlayerAnimator, Vennor::GameSystem)
public:
    /// Declares the private state below for the development views; the system has no scene
    /// settings.
    static void DeclareFields(platform::FieldList<PlayerAnimator>& fields) {
        fields.Private("animator", &PlayerAnimator::animator);
    }

    // Hooks --------------------------------------------------------------------------------------

    /// Takes the rig's animator; throws the scene-part error when the rig has none.
    void OnInit() override;
    /// "Speed" := length of this frame's input: 1 while steering, 0 otherwise.
    void OnUpdate() override;

    // Actions ------------------------------------------------------------------------------------

    /// "Die" := `value`: true when the character dies, false when it stands again.
    void Die(bool value);

private:
    // Private state ------------------------------------------------------------------------------

    /// The character's animation controller.
    platform::Ref<platform::Animator> animator;
};
PLATFORM_REGISTER(PlayerAnimator);
