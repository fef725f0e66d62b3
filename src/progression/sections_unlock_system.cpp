/*
 * Charges for a gate as soon as the character touches it. Each enter report from the rig's trigger
 * listener runs Enter, which either pays and opens a section or changes nothing.
 */
#include "progression/sections_unlock_system.h"

#include <cstdint>
#include <limits>

#include "framework/bootstrap.h"
#include "platform/core/scene_part.h"
#include "player/player_component.h"
#include "player/trigger_listener_component.h"
#include "progression/unlock_gex_component.h"
#include "progression/world_loading_system.h"

void SectionsUnlockSystem::OnInit() {
    PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    TriggerListenerComponent& interaction =
        platform::RequiredPart(rig.InteractionTriggerListener(), rig, "interactionTriggerListener");
    onEnter_ = interaction.OnEnterEvent.Add([this](platform::GameObject& obj) { Enter(obj); });
}

void SectionsUnlockSystem::Enter(platform::GameObject& obj) {
    const UnlockGexComponent* gate = obj.GetComponent<UnlockGexComponent>();
    if (!gate) return;
    // In 64 bits: a negative price must not overflow the check.
    const std::int64_t left = static_cast<std::int64_t>(player->Money()) - gate->Cost();
    // With 50 money a price of 80 leaves -30 and is refused; the upper bound refuses a negative
    // price whose result would not fit the narrowing below.
    if (left < 0 || left > std::numeric_limits<std::int32_t>::max()) return;
    OnUnlockNewGex.Raise();
    player->Money(static_cast<std::int32_t>(left));
    // Advanced before Spawn, so the loader runs with the new section already counted.
    player->LastOpenSectionId(player->LastOpenSectionId() + 1);
    Vennor::Bootstrap::Instance()->GetSystem<WorldLoadingSystem>().Spawn();
}
