/*
 * Enters a collider into the engine's physics world on enable and takes it out on disable; without
 * a world, all three methods do nothing.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics.h"
#include "platform/physics/physics_entry.h"

namespace platform {

void Collider::OnEnable() {
    if (Physics* physics = Physics::Of(GetEngine())) physics->AddCollider(*this);
}

void Collider::FieldsChanged() {
    if (entry_) entry_->Queue();
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
}

}  // namespace platform
