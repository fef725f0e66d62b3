/*
 * Steers the rig's character controller from the input shared through game, in the order walk,
 * fall, turn. OnInit fetches the controller and its object once, and later updates work through
 * those two references.
 */
#include "player/player_movement.h"

#include <algorithm>

#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "player/player_component.h"

void PlayerMovement::OnInit() {
    // Copied once: later changes of the run's speed do not reach a running character.
    playerSpeed = game->playerSpeed;
    const PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    playerController =
        &platform::RequiredPart(rig.CharacterController(), rig, "characterController");
    playerTransform = &playerController->Owner();
}

void PlayerMovement::OnUpdate() {
    if (game->stopMoving) return;
    const float deltaTime = GetEngine().GetTime().deltaTime;
    const platform::Vec2 input = game->playerInput;
    // The input's length scales the step: at speed 4, input (0.5, 0) walks 2 units per second
    // along x.
    playerController->Move(platform::Vec3(input.x, 0.0f, input.y) * playerSpeed * deltaTime);
    GroundCheck(deltaTime);
    LookAtInput(deltaTime);
}

void PlayerMovement::GroundCheck(float deltaTime) {
    // No vertical speed is kept between frames, so a fall never accelerates.
    if (!playerController->IsGrounded())
        playerController->Move(-platform::kUp * kFallSpeed * deltaTime);
}

void PlayerMovement::LookAtInput(float deltaTime) {
    const platform::Vec2 input = game->playerInput;
    // A zero vector has no direction to normalize, so returning here keeps the rotation valid.
    if (glm::length(input) < kTurnThreshold) return;
    const platform::Vec3 direction = glm::normalize(platform::Vec3(input.x, 0.0f, input.y));
    const platform::Quat facing = glm::quatLookAtLH(direction, platform::kUp);
    // Capped at 1 so that a long frame ends at the target: 7.5 * 0.2 s gives 1.5, which would turn
    // past it.
    const float fraction = std::min(turnSpeed * deltaTime, 1.0f);
    playerTransform->Rotation(glm::slerp(playerTransform->Rotation(), facing, fraction));
}
