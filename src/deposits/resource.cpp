/*
 * Moves a loose item between carried and released by switching its collectable flag, body and
 * object.
 */
#include "deposits/resource.h"

#include "platform/core/game_object.h"
#include "platform/core/scene_part.h"

void Resource::Collect() {
    platform::RigidBody& body = platform::RequiredPart(rb, *this, "rb");
    collectable = false;
    body.IsKinematic(true);
    // Raised last, so listeners already find the item uncollectable and its body kinematic.
    OnPickUp.Raise();
}

void Resource::PickUp() {
    OnPickUp.Raise();
}

void Resource::Revive() {
    Release();
    collectable = true;
}

void Resource::CubeRevive() {
    Release();
}

void Resource::Release() {
    platform::RigidBody& body = platform::RequiredPart(rb, *this, "rb");
    Owner().SetActive(true);
    body.IsKinematic(false);
}
