/*
 * Passes game state to the animator that OnInit takes from the published rig, so OnInit must run
 * before OnUpdate or Die uses it.
 */
#include "player/player_animator.h"

#include "platform/core/scene_part.h"
#include "player/player_component.h"

void PlayerAnimator::OnInit() {
    const PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    animator = &platform::RequiredPart(rig.CharacterAnimator(), rig, "characterAnimator");
}

void PlayerAnimator::OnUpdate() {
    animator->SetFloat("Speed", glm::length(game->playerInput));
}

void PlayerAnimator::Die(bool value) {
    animator->SetBool("Die", value);
}
