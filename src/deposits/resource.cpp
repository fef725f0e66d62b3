#include "deposits/resource.h"

#include "platform/core/game_object.h"
#include "player/required_reference.h"

void Resource::Collect() {
    platform::RigidBody& body = RequiredReference(rb, *this, "rb");
    collectable = false;
    body.IsKinematic(true);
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
    platform::RigidBody& body = RequiredReference(rb, *this, "rb");
    Owner().SetActive(true);
    body.IsKinematic(false);
}
