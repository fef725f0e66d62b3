// The physics world's face: construction, gravity, the ray cast, and the registration of the
// components. The step is in physics_step.cpp, the controller queries in controller_queries.cpp.
#include "platform/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"

namespace platform {

using physics_detail::CheckShape;
using physics_detail::EntryOf;
using physics_detail::Finite;
using physics_detail::FromBullet;
using physics_detail::Role;
using physics_detail::ToBullet;

namespace {

/// A ray cast longer than this is cut to it.
constexpr float kMaxRayLength = 1e6f;

/// Ray query that skips triggers unless asked.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), triggers_(triggers) {
        // The distance-based cast lands within a few millimetres; this one on the surface.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    // Objects without an entry are never hit, which lets Raycast read the owner of a hit without
    // checking for null.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsEntry* entry = EntryOf(proxy);
        return entry && (triggers_ || !entry->IsTrigger());
    }

private:
    bool triggers_;
};

}  // namespace

// Physics ------------------------------------------------------------------------------------

Physics::Physics() : world_(std::make_unique<World>(*this)) {}

// Clears both pointers in the components each entry refers to, so that a later OnDisable finds no
// world and leaves it alone.
Physics::~Physics() {
    // Components outlive the world when the module goes first: they must not call back.
    for (PhysicsEntry* entry : world_->slots.Entries()) {
        if (Collider* collider = entry->collider) {
            collider->physics_ = nullptr;
            collider->entry_ = nullptr;
        }
        // The solid colliders of a body are listed here and not in the entry's collider field,
        // which is set only for a collider with an entry of its own.
        for (Collider* part : entry->parts) {
            part->physics_ = nullptr;
            part->entry_ = nullptr;
        }
        if (RigidBody* body = entry->body) {
            body->physics_ = nullptr;
            body->entry_ = nullptr;
        }
        if (CharacterController* controller = entry->controller) {
            controller->physics_ = nullptr;
            controller->entry_ = nullptr;
        }
    }
}

// Null when the engine runs without physics; components then stay unregistered.
Physics* Physics::Of(const Engine& engine) {
    return engine.HasService<Physics>() ? &engine.Service<Physics>() : nullptr;
}

Vec3 Physics::Gravity() const {
    return FromBullet(world_->world.getGravity());
}

void Physics::Gravity(const Vec3& value) {
    world_->world.setGravity(ToBullet(value));
    // Bullet hands the new gravity only to awake bodies.
    for (PhysicsEntry* entry : world_->slots.Entries()) {
        // Bodies with useGravity off are left out, or they would start to fall.
        if (!entry->IsDynamic() || !entry->gravity) continue;
        entry->object->setGravity(ToBullet(value));
        // A sleeping body would otherwise stay at rest although the pull on it has changed.
        entry->object->activate(true);
    }
}

// A bad origin or direction throws, whereas a distance that allows no ray is simply a miss.
RaycastHit Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                            QueryTriggers triggers) const {
    const float length = glm::length(direction);
    // The direction need not have unit length.
    if (!Finite(direction) || !(length > 0.0f))
        throw std::invalid_argument("ray cast direction must be finite and not zero");
    if (!Finite(origin)) throw std::invalid_argument("ray cast origin must be finite");
    RaycastHit result;
    // Written as a negation so that NaN, too, ends as a miss.
    if (!(maxDistance > 0.0f)) return result;
    // An infinite distance is allowed and becomes the longest ray.
    const float distance = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBullet(origin);
    // Dividing by the length makes the distance count in world units: direction (0, 0, 2) with a
    // distance of 10 ends 10 units away, not 20.
    const btVector3 to = ToBullet(origin + direction / length * distance);
    RayCallback callback(from, to, triggers == QueryTriggers::Collide);
    world_->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return result;
    result.hit = true;
    result.point = FromBullet(callback.m_hitPointWorld);
    result.normal = FromBullet(callback.m_hitNormalWorld.normalized());
    // The fraction refers to the ray after cutting: 0.3 of a 10 unit ray is 3 units.
    result.distance = callback.m_closestHitFraction * distance;
    result.object = EntryOf(callback.m_collisionObject)->owner;
    return result;
}

// Registers the active components of a scene that are not yet in a world. Bodies go first, so a
// solid collider on the same object joins its body directly instead of first being built on its
// own.
void Physics::Adopt(const Scene& scene) {
    for (RigidBody* body : scene.FindAll<RigidBody>())
        if (body->IsActiveAndEnabled() && !body->physics_) AddBody(*body);
    for (CharacterController* controller : scene.FindAll<CharacterController>())
        if (controller->IsActiveAndEnabled() && !controller->physics_) AddController(*controller);
    for (Collider* collider : scene.FindAll<Collider>())
        if (collider->IsActiveAndEnabled() && !collider->physics_) AddCollider(*collider);
}

std::size_t Physics::ObjectCount() const {
    return static_cast<std::size_t>(world_->world.getNumCollisionObjects());
}

std::size_t Physics::BroadphasePairCount(const GameObject& object) const {
    const btBroadphasePairArray& pairs = world_->world.getPairCache()->getOverlappingPairArray();
    std::size_t count = 0;
    for (int i = 0; i < pairs.size(); ++i) {
        const PhysicsEntry* first = physics_detail::EntryOf(pairs[i].m_pProxy0);
        const PhysicsEntry* second = physics_detail::EntryOf(pairs[i].m_pProxy1);
        // A pair whose two sides both belong to the object counts once.
        count += (first && first->owner == &object) || (second && second->owner == &object);
    }
    return count;
}

// Counts distinct shapes, so one shared by many entries adds 1. Where an entry has child shapes,
// those are counted in place of the shape that combines them.
std::size_t Physics::ShapeCount() const {
    std::unordered_set<const btCollisionShape*> shapes;
    for (const PhysicsEntry* entry : world_->slots.Entries()) {
        if (entry->childShapes.empty()) shapes.insert(entry->btShape.get());
        for (const auto& child : entry->childShapes) shapes.insert(child.get());
    }
    return shapes.size();
}

std::size_t Physics::SyncedCount() const {
    return world_->pushed;
}

// Registration ---------------------------------------------------------------------------------

void Physics::AddCollider(Collider& collider) {
    if (collider.physics_) return;
    World& w = *world_;
    // The shape is checked before anything is changed, so a collider whose shape is refused with
    // an exception stays unregistered.
    const ColliderShape shape = collider.Shape();
    CheckShape(shape, collider);
    GameObject& owner = collider.Owner();
    // A solid collider on an object with a registered body becomes part of that body's entry. A
    // trigger gets its own entry even there, since it must not add to the solid shape.
    if (!collider.isTrigger)
        if (RigidBody* body = w.BodyOn(owner)) {
            PhysicsEntry& entry = *body->entry_;
            collider.physics_ = this;
            collider.entry_ = &entry;
            // The two lists run in parallel: the same index in both belongs to the same collider,
            // and RemoveCollider depends on it.
            entry.parts.push_back(&collider);
            entry.partShapes.push_back(shape);
            w.RebuildBody(entry);
            return;
        }
    PhysicsEntry& entry = w.slots.Create(collider.isTrigger ? Role::Trigger : Role::Solid, owner);
    entry.collider = &collider;
    entry.shape = shape;
    // Controller queries compare this to skip what moves with the controller.
    entry.rig = w.FindRig(&owner);
    collider.physics_ = this;
    collider.entry_ = &entry;
    w.Build(entry);
}

// Undoes either outcome of AddCollider: an entry of its own is destroyed, while a body's entry
// stays and is rebuilt from the remaining parts. A second call finds no entry and returns.
void Physics::RemoveCollider(Collider& collider) {
    PhysicsEntry* entry = std::exchange(collider.entry_, nullptr);
    collider.physics_ = nullptr;
    if (!entry) return;
    World& w = *world_;
    if (entry->role != Role::Body) {
        w.Destroy(*entry);
        return;
    }
    const auto it = std::find(entry->parts.begin(), entry->parts.end(), &collider);
    // The shape has to go first, because its index comes from the iterator, which erasing from
    // parts makes invalid.
    entry->partShapes.erase(entry->partShapes.begin() + (it - entry->parts.begin()));
    entry->parts.erase(it);
    w.reports.Quiet(*entry);
    w.RebuildBody(*entry);
}

void Physics::AddBody(RigidBody& body) {
    if (body.physics_) return;
    // Refuses NaN, infinity, zero and negative values before an entry exists, so a failed call
    // leaves nothing behind.
    if (!std::isfinite(body.mass) || body.mass <= 0.0f)
        throw std::invalid_argument(DescribePart(body) + ": mass must be positive, got " +
                                    std::to_string(body.mass));
    World& w = *world_;
    GameObject& owner = body.Owner();
    PhysicsEntry& entry = w.slots.Create(Role::Body, owner);
    entry.body = &body;
    entry.rig = &body;
    entry.kinematic = body.isKinematic;
    entry.mass = body.mass;
    entry.gravity = body.useGravity;
    body.physics_ = this;
    body.entry_ = &entry;
    // The object's solid colliders stop standing alone and become the body's shape.
    for (const auto& component : owner.Components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        // Triggers keep their own entries. A collider not registered yet is passed over and joins
        // the body through AddCollider when it is enabled.
        if (!collider || collider->physics_ != this || collider->isTrigger) continue;
        // The collider's separate entry must go, or the same solid would be in the world twice.
        w.Destroy(*collider->entry_);
        collider->entry_ = &entry;
        entry.parts.push_back(collider);
        entry.partShapes.push_back(collider->Shape());
    }
    // Building waits until the parts are collected, so the body is made once with its full shape.
    w.Build(entry);
    // Colliders beneath this object now move with the body and need their rig worked out again.
    w.UpdateRigs(owner);
}

void Physics::RemoveBody(RigidBody& body) {
    PhysicsEntry* entry = std::exchange(body.entry_, nullptr);
    body.physics_ = nullptr;
    if (!entry) return;
    World& w = *world_;
    // The owner and the parts are taken out now because the entry cannot be used once it is
    // destroyed.
    GameObject& owner = *entry->owner;
    const std::vector<Collider*> parts = std::move(entry->parts);
    w.Destroy(*entry);
    for (Collider* part : parts) {
        // With the pointers still set, AddCollider would take the collider for registered and
        // return without giving it an entry.
        part->physics_ = nullptr;
        part->entry_ = nullptr;
        // One collider that fails is logged, and the others still get their entries back.
        try {
            AddCollider(*part);
        } catch (const std::exception& error) {
            Log::Error(error.what());
        }
    }
    w.UpdateRigs(owner);
}

// Does nothing for a body outside the world; AddBody reads the fields when it registers.
void Physics::RefreshBody(RigidBody& body) {
    if (body.entry_) world_->ApplyBodyFields(*body.entry_);
}

void Physics::AddController(CharacterController& controller) {
    if (controller.physics_) return;
    const ColliderShape shape = physics_detail::ControllerShape(controller);
    CheckShape(shape, controller);
    World& w = *world_;
    GameObject& owner = controller.Owner();
    PhysicsEntry& entry = w.slots.Create(Role::Character, owner);
    entry.controller = &controller;
    entry.rig = &controller;
    // SyncController compares later field values with this shape to decide whether the capsule
    // needs rebuilding.
    entry.shape = shape;
    controller.physics_ = this;
    controller.entry_ = &entry;
    w.Build(entry);
    // Colliders beneath the object take this controller as their rig, which keeps them from
    // blocking its sweeps.
    w.UpdateRigs(owner);
}

void Physics::RemoveController(CharacterController& controller) {
    PhysicsEntry* entry = std::exchange(controller.entry_, nullptr);
    controller.physics_ = nullptr;
    if (!entry) return;
    // Read before the entry is destroyed, as the rigs beneath the owner can be updated only once
    // the controller's entry is gone.
    GameObject& owner = *entry->owner;
    world_->Destroy(*entry);
    world_->UpdateRigs(owner);
}

}  // namespace platform
