// Inside the physics world: one Bullet collision object and the components it stands for. Only
// the physics sources include this; game code sees the components.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"

namespace platform {

class Component;
class GameObject;
class RigidBody;
class CharacterController;

namespace physics_detail {

/// What a collision object stands for.
enum class Role : std::uint8_t {
    Solid,      ///< a solid collider that is not part of a rigid body's shape
    Trigger,    ///< a trigger volume
    Body,       ///< a rigid body with the solid colliders of its object
    Character,  ///< a character controller's capsule
};

/// Collision filter groups. Which groups pair is stated once, by the masks in physics_world.cpp.
enum Group : int {
    kStatic = 1 << 0,         ///< solid, moves only when code moves it
    kStaticTrigger = 1 << 1,  ///< trigger that moves with no body or controller
    kMovingTrigger = 1 << 2,  ///< trigger that moves with a body or controller
    kDynamic = 1 << 3,        ///< simulated body
    kKinematic = 1 << 4,      ///< kinematic body, or a solid collider under a body or controller
    kCharacter = 1 << 5,      ///< character controller capsule
};

inline btVector3 ToBullet(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBullet(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBullet(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBullet(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

/// Whether every component of `v` is a finite number.
inline bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace physics_detail

/// One collision object of the world. It watches its object's placement: a move puts it on the
/// world's list of entries for the next step to copy into Bullet, so an entry whose object
/// stands still costs the step nothing.
struct PhysicsEntry final : TransformWatcher {
    /// Queues the entry for the next step.
    void TransformChanged() override { Queue(); }
    /// Has the next step read the entry's fields and placement.
    void Queue() {
        if (queued) return;
        queued = true;
        moved->push_back(this);
    }

    physics_detail::Role role = physics_detail::Role::Solid;
    physics_detail::Group group = physics_detail::kStatic;
    /// The collider (Solid, Trigger).
    Collider* collider = nullptr;
    /// The rigid body (Body).
    RigidBody* body = nullptr;
    /// The controller (Character).
    CharacterController* controller = nullptr;
    /// The object reported to others: the collider's, body's or controller's object.
    GameObject* owner = nullptr;
    /// The body or controller this entry moves with, null for static entries. Entries with the
    /// same rig never pair.
    const Component* rig = nullptr;

    /// Body: the solid colliders of its object that make its shape, with the shapes built.
    std::vector<Collider*> parts;
    std::vector<ColliderShape> partShapes;
    /// Solid, Trigger, Character: the shape built.
    ColliderShape shape;
    /// Body: the state built into Bullet.
    bool kinematic = false;
    float mass = 0.0f;
    bool gravity = true;

    /// The object's world matrix and scale when they were last put into Bullet.
    Mat4 synced{0.0f};
    Vec3 scale{1.0f};

    /// Shapes first so the object that uses them goes before them. Plain shapes are shared with
    /// every entry built with the same ones (see ShapeCache); a compound is the entry's own.
    std::vector<std::shared_ptr<btCollisionShape>> childShapes;
    std::shared_ptr<btCollisionShape> btShape;
    std::unique_ptr<btRigidBody> object;

    /// Position in the slot table and its reuse count, so pending reports can tell whether the
    /// entry they name still exists.
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    /// Position in the list of live entries.
    std::size_t liveIndex = 0;
    /// Pairs lost at the next step end without an exit (a part of the body was switched off).
    bool quietExits = false;
    /// The world's list of entries the next step copies into Bullet, and whether this one is on
    /// it.
    std::vector<PhysicsEntry*>* moved = nullptr;
    bool queued = false;
    /// Position in the world's list of entries whose fields every step reads (those that move
    /// with a body or controller, or are one), or kNotWatched.
    std::size_t watchedIndex = kNotWatched;
    static constexpr std::size_t kNotWatched = static_cast<std::size_t>(-1);

    bool IsTrigger() const { return role == physics_detail::Role::Trigger; }
    bool IsDynamic() const { return group == physics_detail::kDynamic; }
};

namespace physics_detail {

/// The entry a Bullet collision object stands for, or null.
inline PhysicsEntry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsEntry*>(object->getUserPointer()) : nullptr;
}
/// The entry of the collision object a broadphase proxy belongs to, or null.
inline PhysicsEntry* EntryOf(const btBroadphaseProxy* proxy) {
    return EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

}  // namespace physics_detail
}  // namespace platform
