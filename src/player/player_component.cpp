/*
 * Binds the rig's references to their scene field names and connects the per-run record to the
 * rig's upgrade effect. The part classes are included here because the header only declares them.
 * Static initialisation hands PlayUpgradeEffect to GameData, which can then reach the effect
 * through a function pointer.
 */
#include "player/player_component.h"

#include <stdexcept>
#include <string>

#include "carrying/bag_component.h"
#include "carrying/player_stack_component.h"
#include "data/game_data.h"
#include "platform/graphics/animator.h"
#include "platform/physics/character_controller.h"
#include "player/player_model_contoller.h"
#include "player/player_vfx_component.h"
#include "player/scanner_component.h"
#include "player/trigger_listener_component.h"

// The strings are the names scene data uses, so changing one breaks the link to existing scenes,
// while the C++ member behind it can be renamed freely.
void PlayerComponent::DeclareFields(platform::FieldList<PlayerComponent>& fields) {
    fields.Private("characterController", &PlayerComponent::characterController)
        .Private("model", &PlayerComponent::model)
        .Private("vfxComponent", &PlayerComponent::vfxComponent)
        .Private("characterAnimator", &PlayerComponent::characterAnimator)
        .Private("scanListener", &PlayerComponent::scanListener)
        .Private("factoryInteractionListener", &PlayerComponent::factoryInteractionListener)
        .Private("interactionTriggerListener", &PlayerComponent::interactionTriggerListener)
        .Private("zoneTriggerListener", &PlayerComponent::zoneTriggerListener)
        .Private("magnetTriggerListener", &PlayerComponent::magnetTriggerListener)
        .Private("bag", &PlayerComponent::bag)
        .Private("stack", &PlayerComponent::stack)
        .Private("scanner", &PlayerComponent::scanner)
        .Private("headPoint", &PlayerComponent::headPoint);
}

namespace {

/// The per-run record's capacity changes play the rig's upgrade effect; the record cannot see
/// this class, so the rig installs the effect here once for every record.
void PlayUpgradeEffect(PlayerComponent& rig, const char* property) {
    PlayerVFXComponent* effects = rig.VfxComponent();
    // A rig without effects throws instead of skipping the effect; the property name serves only
    // this message.
    if (!effects)
        throw std::logic_error(std::string("GameData.") + property + ": the rig on \"" +
                               rig.Owner().Path() + "\" has no VfxComponent");
    effects->Upgrade();
}

// The comma expression discards the call's result and yields true, which gives the constant an
// initialiser that performs the installation.
const bool kUpgradeEffectInstalled =
    (Vennor::GameData::InstallUpgradeEffect(&PlayUpgradeEffect), true);

}  // namespace
