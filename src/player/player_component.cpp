#include "player/player_component.h"

#include "carrying/bag_component.h"
#include "carrying/player_stack_component.h"
#include "platform/physics/character_controller.h"
#include "platform/render/animator.h"
#include "player/player_model_contoller.h"
#include "player/player_vfx_component.h"
#include "player/scanner_component.h"
#include "player/trigger_listener_component.h"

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
