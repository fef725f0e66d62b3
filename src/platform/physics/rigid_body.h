// The rigid body component: makes its object's solid colliders move, either simulated (falls,
// collides, comes to rest) or kinematic (follows its transform, so code and tweens move it).
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace platform {

class Physics;
struct PhysicsEntry;

/// A body made of the solid colliders on its own object (colliders on child objects move with
/// it but are not part of its shape). Its origin and centre of mass are the object's position.
///
/// The fields may be written directly; the physics step picks changes up before it simulates.
/// The properties apply at once, which matters when a velocity is set right after switching a
/// kinematic body to simulation.
class RigidBody final : public Component {
    PLATFORM_CLASS(RigidBody, Component)
public:
    /// Mass in kilograms; must be positive.
    float mass = 1.0f;
    /// Kinematic bodies follow their transform and push simulated ones; they are not simulated.
    bool isKinematic = false;
    /// Whether the world's gravity pulls the body.
    bool useGravity = true;

    /// Whether the body follows its transform instead of being simulated. Switching to
    /// simulation starts the body at rest.
    bool IsKinematic() const { return isKinematic; }
    void IsKinematic(bool value);
    /// Mass in kilograms; throws std::invalid_argument unless positive and finite.
    float Mass() const { return mass; }
    void Mass(float value);
    /// Whether gravity pulls the body.
    bool UseGravity() const { return useGravity; }
    void UseGravity(bool value);

    /// Linear velocity in world units per second; zero while kinematic or not in a world. Setting
    /// it on a kinematic body does nothing.
    Vec3 Velocity() const;
    void Velocity(const Vec3& value);
    /// Angular velocity in radians per second about each world axis.
    Vec3 AngularVelocity() const;
    void AngularVelocity(const Vec3& value);
    /// True while the simulation has put the body to rest.
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<RigidBody>& fields) {
        fields.Public("mass", &RigidBody::mass)
            .Public("isKinematic", &RigidBody::isKinematic)
            .Public("useGravity", &RigidBody::useGravity);
    }

private:
    friend class Physics;

    Physics* physics_ = nullptr;
    PhysicsEntry* entry_ = nullptr;
};
PLATFORM_REGISTER(RigidBody);

}  // namespace platform
