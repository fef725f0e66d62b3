#include "platform/physics/collider.h"

#include "platform/physics/physics.h"

namespace platform {

void Collider::OnEnable() {
    if (Physics* physics = Physics::Of(GetEngine())) physics->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
}

}  // namespace platform
