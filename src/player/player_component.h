// The character's rig: one component on the character's object that hands out its parts, so game
// systems never search the scene for them.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"

namespace platform {
class Animator;
class CharacterController;
}  // namespace platform

class BagComponent;
class PlayerModelContoller;
class PlayerStackComponent;
class PlayerVFXComponent;
class ScannerComponent;
class TriggerListenerComponent;

/// How a system names the rig that PlayerLoadingSystem publishes in `GameData`, as the field of
/// its scene-part error when the rig is missing.
inline constexpr std::string_view kPublishedRig =
    "game.player (published by PlayerLoadingSystem, which must initialise first)";

/// The thirteen parts of the character, assigned in the scene and read-only for the game.
class PlayerComponent final : public platform::Component {
    PLATFORM_CLASS(PlayerComponent, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The capsule that moves the character with collision and reports ground contact.
    platform::CharacterController* CharacterController() const { return characterController.Get(); }
    /// The switchable parts of the model: tools and costume variants.
    PlayerModelContoller* Model() const { return model.Get(); }
    /// The character's particle effects and full-bag indicator.
    PlayerVFXComponent* VfxComponent() const { return vfxComponent.Get(); }
    /// The animation controller with the "Speed", "Die" and "Mine" parameters.
    platform::Animator* CharacterAnimator() const { return characterAnimator.Get(); }
    /// Listener of the scanner's volume: deposits entering and leaving the scanner's reach.
    TriggerListenerComponent* ScanListener() const { return scanListener.Get(); }
    /// Listener of the factory-interaction volume; kept for the scene, no system subscribes.
    TriggerListenerComponent* FactoryInteractionListener() const {
        return factoryInteractionListener.Get();
    }
    /// Listener of the interaction volume: cubes, minable deposits, gates.
    TriggerListenerComponent* InteractionTriggerListener() const {
        return interactionTriggerListener.Get();
    }
    /// Listener of the zone-detection volume: safe zones, world entrances, the upgrade area.
    TriggerListenerComponent* ZoneTriggerListener() const { return zoneTriggerListener.Get(); }
    /// Listener of the pick-up volume: loose resources and coins.
    TriggerListenerComponent* MagnetTriggerListener() const { return magnetTriggerListener.Get(); }
    /// The backpack.
    BagComponent* Bag() const { return bag.Get(); }
    /// The cube stack in front of the character.
    PlayerStackComponent* Stack() const { return stack.Get(); }
    /// The scanner's beam and trigger nodes.
    ScannerComponent* Scanner() const { return scanner.Get(); }
    /// A node at the character's head, where the death effect is placed on screen.
    platform::GameObject* HeadPoint() const { return headPoint.Get(); }

    /// Names every reference so the scene file sets it (defined with the part classes at hand).
    static void DeclareFields(platform::FieldList<PlayerComponent>& fields);

private:
    // Scene settings, as stored: what the getters above hand out ---------------------------------

    platform::Ref<platform::CharacterController> characterController;
    platform::Ref<PlayerModelContoller> model;
    platform::Ref<PlayerVFXComponent> vfxComponent;
    platform::Ref<platform::Animator> characterAnimator;
    platform::Ref<TriggerListenerComponent> scanListener;
    platform::Ref<TriggerListenerComponent> factoryInteractionListener;
    platform::Ref<TriggerListenerComponent> interactionTriggerListener;
    platform::Ref<TriggerListenerComponent> zoneTriggerListener;
    platform::Ref<TriggerListenerComponent> magnetTriggerListener;
    platform::Ref<BagComponent> bag;
    platform::Ref<PlayerStackComponent> stack;
    platform::Ref<ScannerComponent> scanner;
    platform::Ref<platform::GameObject> headPoint;
};
PLATFORM_REGISTER(PlayerComponent);
