// The physics world: Bullet behind the collider, rigid body and character controller components,
// the fixed step that moves them, trigger and contact reports, and the scene queries.
//
// One step, in this order:
//   1. changes made by code or tweens go into Bullet: the objects moved since the last step
//      (their own transform or an ancestor's; objects standing still are not looked at),
//      changed collider fields (see Collider::Shape), bodies switched between kinematic and
//      simulated;
//   2. Bullet simulates one step;
//   3. simulated bodies that moved write their placement back to their objects;
//   4. overlaps and contacts are compared with the previous step's and reported to the
//      ContactReceiver components: every exit first, then every enter, then every stay.
//
// Reports. A trigger's object hears OnTriggerEnter on the step an overlap begins, OnTriggerStay
// on every later step while it lasts and OnTriggerExit on the step it ends, with the object that
// owns the other collider (for a rigid body, the body's object). A trigger sees solid colliders,
// rigid bodies, character controllers and other triggers; two triggers that meet both hear it.
// A pair is watched only when at least one side moves with a rigid body or a character
// controller: two static shapes are never paired, and colliders that move with the same body or
// controller never pair with each other. Solid pairs with a simulated body report
// OnCollisionEnter and OnCollisionExit to both objects.
//
// Switching a collider, body or controller off, deactivating its object or destroying it
// reports nothing: its pairs are forgotten silently, and when it is switched on again every
// overlap it then has is reported as a fresh enter. Receivers may destroy or deactivate objects
// while they are being told: reports for colliders that are gone by then are dropped.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/math.h"

namespace platform {

class Engine;
class Scene;
class GameObject;
class Collider;
class RigidBody;
class CharacterController;
struct PhysicsEntry;

/// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

/// What a ray cast found.
struct RaycastHit {
    /// Whether anything was hit; the other members are meaningful only then.
    bool hit = false;
    /// World point where the ray met the surface.
    Vec3 point{0.0f};
    /// Surface normal at the point.
    Vec3 normal{0.0f};
    /// Distance from the origin to the point.
    float distance = 0.0f;
    /// The object owning the collider hit (for a rigid body, the body's object).
    GameObject* object = nullptr;

    explicit operator bool() const { return hit; }
};

/// The physics world of one engine. Components register themselves while they are enabled and
/// active; game code uses the queries and, through the components, the simulation.
class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The physics service of `engine`, or null when it has none.
    static Physics* Of(const Engine& engine);

    /// Acceleration of gravity in world units per second squared.
    Vec3 Gravity() const;
    void Gravity(const Vec3& value);

    /// The nearest collider along the ray from `origin` in `direction` (any length but zero) up
    /// to `maxDistance`. Colliders that contain the origin are not hit; triggers only on request.
    /// Throws std::invalid_argument for a zero or non-finite direction.
    RaycastHit Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                       QueryTriggers triggers = QueryTriggers::Ignore) const;

    /// Runs one step of `seconds` (see the file comment for what a step does).
    void Step(float seconds);

    /// Registers every enabled physics component on the active objects of `scene` that is not
    /// registered yet (a world created after its scene was loaded).
    void Adopt(const Scene& scene);

    /// Number of collision objects in the Bullet world.
    std::size_t ObjectCount() const;
    /// Number of pairs the broadphase holds whose bounds overlap and whose filters let them
    /// meet, with a collision object of one of `object`'s own components on at least one side
    /// (as of the last step or registration). Each such pair costs a contact test every step.
    std::size_t BroadphasePairCount(const GameObject& object) const;
    /// Number of distinct shapes the collision objects are made of; colliders of the same kind,
    /// size and scale share one.
    std::size_t ShapeCount() const;
    /// Number of collision objects whose placement the last step copied into Bullet: those whose
    /// objects moved since the step before.
    std::size_t SyncedCount() const;

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;

    /// Where a capsule sweep stopped.
    struct SweepHit {
        bool hit = false;
        /// Part of the way travelled before touching, 0 to 1.
        float fraction = 1.0f;
        Vec3 normal{0.0f};
        /// World point where the capsule touched.
        Vec3 point{0.0f};
    };

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void RefreshBody(RigidBody& body);
    void AddController(CharacterController& controller);
    void RemoveController(CharacterController& controller);

    /// Brings the controller's capsule up to date with its fields and transform; returns the
    /// capsule's world centre.
    Vec3 SyncController(CharacterController& controller);
    /// Sweeps the controller's capsule from centre `from` to centre `to` against solid colliders
    /// that do not move with it, ignoring surfaces it moves away from.
    SweepHit SweepController(const CharacterController& controller, const Vec3& from,
                             const Vec3& to) const;
    /// The shortest push that takes the capsule at centre `at` out of the deepest solid it
    /// overlaps, zero when it overlaps none.
    Vec3 ControllerPenetration(const CharacterController& controller, const Vec3& at);
    /// Puts the capsule at the controller's current transform after a move.
    void ControllerMoved(CharacterController& controller);

    struct World;
    std::unique_ptr<World> world_;
};

}  // namespace platform
