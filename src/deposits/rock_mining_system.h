// Mines scanned deposits: while the character stands still beside one, strikes it every 0.8 s.
#pragma once

#include <string>

#include "deposits/resource_component.h"
#include "framework/game_state/game_system.h"
#include "platform/core/game_object.h"
#include "platform/time/routine.h"

namespace platform {
class Animator;
}
class PlayerComponent;
class PlayerModelContoller;
class PlayerVFXComponent;

/// Hears the interaction volume's stay and exit reports. A deposit tagged `mineTag` that stays
/// inside starts the routine "Mining": while the joystick rests it turns the character to the
/// deposit about the vertical, swaps the scanner for the pickaxe and strikes (0.5 s wind-up,
/// 0.3 s follow-through) until the deposit breaks; each strike pulses the haptics when they are
/// on and present, and plays the character's mining or, for wood, cutting effect. While movement
/// is frozen (the character lies dead) no mining starts and a strike under way does not land.
class RockMiningSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(RockMiningSystem, Vennor::GameSystem)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// Tag of minable deposits: a completed scan gives deposits "Mine".
    std::string mineTag{ResourceComponent::kMineTag};

    /// Declares the setting above and the private state below for the scene loader and the
    /// development views.
    static void DeclareFields(platform::FieldList<RockMiningSystem>& fields) {
        fields.Public("mineTag", &RockMiningSystem::mineTag)
            .Private("target", &RockMiningSystem::target)
            .Private("current", &RockMiningSystem::current);
    }

    // Timing -------------------------------------------------------------------------------------

    /// Seconds from the start of a strike's wind-up to the blow.
    static constexpr float kWindUpSeconds = 0.5f;
    /// Seconds from the blow to the next strike's wind-up.
    static constexpr float kFollowThroughSeconds = 0.3f;
    /// Seconds between two looks at the joystick while the character moves.
    static constexpr float kMovingPollSeconds = 0.1f;
    /// Joystick deflection from which the character counts as moving.
    static constexpr float kMovingInput = 0.1f;
    /// Seconds the character takes to turn towards the deposit.
    static constexpr float kTurnSeconds = 0.25f;

    // Hooks --------------------------------------------------------------------------------------

    /// Shows the scanner and subscribes to the rig's interaction listener, for good. Throws the
    /// scene-part error when the rig or a part the mining uses is missing.
    void OnInit() override;

private:
    /// `obj` stays inside the interaction volume (once per physics step).
    void Mine(platform::GameObject& obj);
    /// `obj` left the interaction volume.
    void StopMine(platform::GameObject& obj);
    /// Restarts the routine "Mining" on `obj`.
    void InitMining(platform::GameObject& obj);
    /// Back to idle: "Mine" off, scanner shown, scanning allowed, no deposit worked.
    void ResetAnimations();
    /// Strikes `target` while the character stands still, until it breaks.
    platform::Routine Mining();
    /// Turns the character about the vertical until it faces `deposit`.
    void TurnTowards(const platform::GameObject& deposit);

    /// The rig's parts; each throws the scene-part error of the rig when the part is not set.
    PlayerComponent& Rig() const;
    PlayerModelContoller& Model() const;
    platform::Animator& CharacterAnimator() const;
    PlayerVFXComponent& Vfx() const;

    // Private state ------------------------------------------------------------------------------

    /// The deposit the routine works on; set when mining starts, never cleared.
    platform::Ref<platform::GameObject> target;
    /// The deposit being worked right now; empty when no mining is under way.
    platform::Ref<platform::GameObject> current;
    /// The interaction volume's stay and exit reports; they end with the system.
    platform::Subscription onStay_;
    platform::Subscription onExit_;
};
PLATFORM_REGISTER(RockMiningSystem);
