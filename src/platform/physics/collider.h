// Collider components: the solid shapes and trigger volumes of scene objects.
//
// A collider is static unless its object carries an enabled RigidBody, in which case its solid
// shape is the body's; colliders beneath a RigidBody's or CharacterController's object move with
// it (they follow their transform every physics step). The object's scale applies to every shape.
// The collider's on/off switch is the component's own `Enabled`.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace platform {

class Physics;
struct PhysicsEntry;

/// The kinds of shape a collider can have.
enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, HexPrism };

/// A collider's shape as its fields state it, before the object's scale is applied.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    /// Centre of the shape in the object's local space.
    Vec3 center{0.0f};
    /// Box: full size on each axis. Sphere: radius in x. Capsule and hexagonal prism: radius in x,
    /// full height in y.
    Vec3 extent{1.0f};

    bool operator==(const ColliderShape&) const = default;
};

/// Base of the collider components. Registers with the physics world while enabled and active.
class Collider : public Component {
    PLATFORM_CLASS(Collider, Component)
public:
    /// A trigger volume reports overlaps instead of blocking.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    Vec3 center{0.0f};

    /// The shape as the fields describe it now. The physics step reads it (and `isTrigger`)
    /// when the collider is switched on, at the step after that, after its object moved, and at
    /// every step while the collider moves with a rigid body or character controller; so
    /// fields changed then take effect at the next step. A standing collider costs no step
    /// anything: after writing its fields, call FieldsChanged.
    virtual ColliderShape Shape() const = 0;
    /// Has the next physics step read the fields again (see Shape).
    void FieldsChanged();

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<Collider>& fields) {
        fields.Public("isTrigger", &Collider::isTrigger).Public("center", &Collider::center);
    }

private:
    friend class Physics;

    Physics* physics_ = nullptr;
    PhysicsEntry* entry_ = nullptr;
};

/// An axis-aligned box in the object's local space.
class BoxCollider final : public Collider {
    PLATFORM_CLASS(BoxCollider, Collider)
public:
    /// Full size on each local axis.
    Vec3 size{1.0f};

    ColliderShape Shape() const override { return {ShapeKind::Box, center, size}; }

    static void DeclareFields(FieldList<BoxCollider>& fields) {
        fields.Public("size", &BoxCollider::size);
    }
};
PLATFORM_REGISTER(BoxCollider);

/// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
    PLATFORM_CLASS(SphereCollider, Collider)
public:
    float radius = 0.5f;

    ColliderShape Shape() const override { return {ShapeKind::Sphere, center, Vec3(radius, 0, 0)}; }

    static void DeclareFields(FieldList<SphereCollider>& fields) {
        fields.Public("radius", &SphereCollider::radius);
    }
};
PLATFORM_REGISTER(SphereCollider);

/// An upright capsule along the local Y axis. `height` includes both caps; the radius scales with
/// the larger of the X and Z scales, the height with the Y scale.
class CapsuleCollider final : public Collider {
    PLATFORM_CLASS(CapsuleCollider, Collider)
public:
    float radius = 0.5f;
    /// Full height from the bottom of the lower cap to the top of the upper one.
    float height = 2.0f;

    ColliderShape Shape() const override {
        return {ShapeKind::Capsule, center, Vec3(radius, height, 0)};
    }

    static void DeclareFields(FieldList<CapsuleCollider>& fields) {
        fields.Public("radius", &CapsuleCollider::radius)
            .Public("height", &CapsuleCollider::height);
    }
};
PLATFORM_REGISTER(CapsuleCollider);

/// A convex hexagonal prism for map tiles, standing on the local Y axis. Pointy top: seen from
/// above, one corner points along local +Z and one along -Z, and two edges run parallel to Z
/// (turn the object 30 degrees about Y for a flat-topped tile). `radius` is the distance from the
/// centre to a corner; the flat sides lie radius * sqrt(3) / 2 from the centre.
class HexPrismCollider final : public Collider {
    PLATFORM_CLASS(HexPrismCollider, Collider)
public:
    /// Distance from the centre to a corner.
    float radius = 1.0f;
    /// Full height of the prism.
    float height = 1.0f;

    ColliderShape Shape() const override {
        return {ShapeKind::HexPrism, center, Vec3(radius, height, 0)};
    }

    static void DeclareFields(FieldList<HexPrismCollider>& fields) {
        fields.Public("radius", &HexPrismCollider::radius)
            .Public("height", &HexPrismCollider::height);
    }
};
PLATFORM_REGISTER(HexPrismCollider);

}  // namespace platform
