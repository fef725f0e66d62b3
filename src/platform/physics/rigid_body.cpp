/*
 * Carries settings and velocities between the component and its Bullet body. The setters store the
 * field before they call RefreshBody, which gets only the component and so has to find the new
 * value there. Velocities have no field here: they live in the Bullet body and exist only while
 * the entry is dynamic.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/scene_part.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_entry.h"

namespace platform {

using physics_detail::FromBullet;
using physics_detail::ToBullet;

namespace {
/// The Bullet body of a simulated body, or null while kinematic or outside a world.
btRigidBody* Simulated(const PhysicsEntry* entry) {
    return entry && entry->IsDynamic() ? entry->object.get() : nullptr;
}
}  // namespace

void RigidBody::IsKinematic(bool value) {
    isKinematic = value;
    if (physics_) physics_->RefreshBody(*this);
}

void RigidBody::Mass(float value) {
    // The finite test also stops NaN, which `value <= 0` alone would let through. Throwing before
    // the store keeps the old mass.
    if (!std::isfinite(value) || value <= 0.0f)
        throw std::invalid_argument(DescribePart(*this) + ": mass must be positive, got " +
                                    std::to_string(value));
    mass = value;
    if (physics_) physics_->RefreshBody(*this);
}

void RigidBody::UseGravity(bool value) {
    useGravity = value;
    if (physics_) physics_->RefreshBody(*this);
}

Vec3 RigidBody::Velocity() const {
    const btRigidBody* body = Simulated(entry_);
    return body ? FromBullet(body->getLinearVelocity()) : Vec3(0.0f);
}

void RigidBody::Velocity(const Vec3& value) {
    // Lets a body whose isKinematic field was just cleared turn dynamic first; Simulated could
    // otherwise still return null and the velocity would be lost.
    if (physics_) physics_->RefreshBody(*this);
    if (btRigidBody* body = Simulated(entry_)) {
        body->setLinearVelocity(ToBullet(value));
        // Bullet does not wake a sleeping body when its velocity is set.
        body->activate(true);
    }
}

Vec3 RigidBody::AngularVelocity() const {
    const btRigidBody* body = Simulated(entry_);
    return body ? FromBullet(body->getAngularVelocity()) : Vec3(0.0f);
}

void RigidBody::AngularVelocity(const Vec3& value) {
    if (physics_) physics_->RefreshBody(*this);
    if (btRigidBody* body = Simulated(entry_)) {
        body->setAngularVelocity(ToBullet(value));
        body->activate(true);
    }
}

bool RigidBody::IsSleeping() const {
    const btRigidBody* body = Simulated(entry_);
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::OnEnable() {
    if (Physics* physics = Physics::Of(GetEngine())) physics->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
}

}  // namespace platform
