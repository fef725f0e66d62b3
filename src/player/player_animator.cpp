#include "player/player_animator.h"

#include <stdexcept>

#include "player/player_component.h"
#include "player/required_reference.h"

void PlayerAnimator::OnInit() {
    PlayerComponent& rig = RequiredReference(game->player, *this, kPublishedRig);
    animator = rig.CharacterAnimator();
    if (!animator)
        throw std::logic_error("PlayerAnimator on \"" + Owner().Path() + "\": the rig on \"" +
                               rig.Owner().Path() + "\" has no CharacterAnimator set");
}

void PlayerAnimator::OnUpdate() {
    animator->SetFloat("Speed", glm::length(game->playerInput));
}

void PlayerAnimator::Die(bool value) {
    animator->SetBool("Die", value);
}
