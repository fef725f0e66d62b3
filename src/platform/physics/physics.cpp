#include "platform/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_receiver.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"

namespace platform {

using physics_detail::FromBullet;
using physics_detail::Group;
using physics_detail::Role;
using physics_detail::ToBullet;

namespace {

/// Which groups each group pairs with. Static shapes never pair with each other, and only
/// triggers need kinematic shapes and characters; characters find static solids by sweeping.
/// A body without solid colliders moves but touches nothing.
int MaskOf(const PhysicsEntry& entry) {
    using namespace physics_detail;
    switch (entry.group) {
        case kStatic:
            return kDynamic | kMovingTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic | kMovingTrigger | kCharacter;
        case kMovingTrigger:
            return kStatic | kStaticTrigger | kDynamic | kKinematic | kMovingTrigger | kCharacter;
        case kDynamic:
            if (entry.role == Role::Body && entry.parts.empty()) return 0;
            return kStatic | kStaticTrigger | kMovingTrigger | kDynamic | kKinematic | kCharacter;
        case kKinematic:
            if (entry.role == Role::Body && entry.parts.empty()) return 0;
            return kStaticTrigger | kMovingTrigger | kDynamic;
        case kCharacter:
            return kStaticTrigger | kMovingTrigger | kDynamic;
    }
    return 0;
}

/// Collision margin of hexagonal prisms. Bullet grows a hull by its margin for distance
/// queries (rays, sweeps, spheres) but not when it clips faces against boxes, so a thin one keeps
/// both within a millimetre of the stated surface.
constexpr float kHullMargin = 0.001f;
/// Smallest extent a shape is built with: a collider scaled to nothing still has a shape.
constexpr float kMinExtent = 1e-3f;
/// Friction of every surface (Bullet combines the two by product).
constexpr float kFriction = 0.6f;
/// Angular damping of simulated bodies, so rolling comes to rest.
constexpr float kAngularDamping = 0.05f;
/// A ray cast longer than this is cut to it.
constexpr float kMaxRayLength = 1e6f;

PhysicsEntry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsEntry*>(object->getUserPointer()) : nullptr;
}

PhysicsEntry* EntryOf(const btBroadphaseProxy* proxy) {
    return EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Why `shape` cannot be built, or an empty string when it can.
std::string ShapeProblem(const ColliderShape& shape) {
    if (!Finite(shape.center)) return "centre is not finite";
    if (!Finite(shape.extent)) return "size is not finite";
    if (shape.extent.x < 0.0f || shape.extent.y < 0.0f || shape.extent.z < 0.0f)
        return "size is negative";
    return {};
}

std::string Describe(const Component& component) {
    return std::string(component.GetClass().name) + " on \"" + component.Owner().Path() + "\"";
}

void CheckShape(const ColliderShape& shape, const Component& component) {
    const std::string problem = ShapeProblem(shape);
    if (!problem.empty()) throw std::invalid_argument(Describe(component) + ": " + problem);
}

ColliderShape ControllerShape(const CharacterController& controller) {
    return {ShapeKind::Capsule, controller.center,
            Vec3(controller.radius, controller.height, 0.0f)};
}

std::unique_ptr<btCollisionShape> BuildHexPrism(float radius, float height, const Vec3& scale) {
    const float halfHeight = std::max(0.5f * height * scale.y, kMinExtent);
    const float sx = std::max(radius * scale.x, kMinExtent);
    const float sz = std::max(radius * scale.z, kMinExtent);
    btScalar points[12 * 3];
    for (int corner = 0; corner < 6; ++corner) {
        // Pointy top: the first corner lies on +Z, the others every 60 degrees.
        const float angle = glm::radians(90.0f + 60.0f * static_cast<float>(corner));
        const float x = std::cos(angle), z = std::sin(angle);
        for (int side = 0; side < 2; ++side) {
            btScalar* point = points + (corner * 2 + side) * 3;
            point[0] = x * sx;
            point[1] = side ? halfHeight : -halfHeight;
            point[2] = z * sz;
        }
    }
    auto hull =
        std::make_unique<btConvexHullShape>(points, 12, static_cast<int>(3 * sizeof(btScalar)));
    hull->setMargin(kHullMargin);
    // The hull's cached bounds were made with the default margin: without this they reach above
    // the top face, and every low trigger is paired with the tiles under it.
    hull->recalcLocalAabb();
    // Face data lets Bullet clip whole contact faces, so a box lands flat and stays put
    // instead of rocking on the one point a distance query gives. Working it out is by far the
    // dearest part of a hull and a map has one size of tile, so it is worked out once per size
    // and copied (a tile that comes up must not cost a frame). A prism whose size is animated
    // would make a new size every step: past a few sizes they are no longer kept.
    constexpr std::size_t kKeptSizes = 16;
    static std::map<std::array<float, 3>, std::unique_ptr<btConvexPolyhedron>> faces;
    const std::array<float, 3> size{sx, halfHeight, sz};
    if (const auto known = faces.find(size); known != faces.end()) {
        hull->setPolyhedralFeatures(*known->second);
        return hull;
    }
    hull->initializePolyhedralFeatures();
    if (faces.size() < kKeptSizes)
        faces.emplace(size, std::make_unique<btConvexPolyhedron>(*hull->getConvexPolyhedron()));
    return hull;
}

/// The Bullet shape for `shape` under `scale` (absolute values), centred on its own origin.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, const Vec3& scale) {
    const Vec3& e = shape.extent;
    switch (shape.kind) {
        case ShapeKind::Box: {
            const Vec3 half = glm::max(0.5f * e * scale, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBullet(half));
            box->initializePolyhedralFeatures();  // face contacts against tiles, as for hulls
            return box;
        }
        case ShapeKind::Sphere: {
            const float largest = std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(e.x * largest, kMinExtent));
        }
        case ShapeKind::Capsule: {
            const float radius = std::max(e.x * std::max(scale.x, scale.z), kMinExtent);
            const float cylinder = std::max(e.y * scale.y - 2.0f * radius, 0.0f);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
        case ShapeKind::HexPrism:
            return BuildHexPrism(e.x, e.y, scale);
    }
    throw std::logic_error("unknown collider shape kind");
}

/// Wakes the sleeping simulated bodies whose bounds meet a box, so they notice a shape that
/// appeared, moved or vanished there.
struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        PhysicsEntry* entry = EntryOf(object);
        if (entry && entry->IsDynamic() && !object->isActive()) object->activate(true);
        return true;
    }
};

/// Broadphase filter: the group masks, and no pairs within one rig.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const PhysicsEntry* first = EntryOf(a);
        const PhysicsEntry* second = EntryOf(b);
        return !(first && second && first->rig && first->rig == second->rig);
    }
};

/// Ray query that skips triggers unless asked.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), triggers_(triggers) {
        // The distance-based cast lands within a few millimetres; this one on the surface.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsEntry* entry = EntryOf(proxy);
        return entry && (triggers_ || !entry->IsTrigger());
    }

private:
    bool triggers_;
};

/// Whether a controller's queries see `entry`: solids that do not move with it.
bool ControllerSees(const PhysicsEntry* entry, const Component* rig) {
    return entry && !entry->IsTrigger() && entry->rig != rig;
}

/// Capsule sweep for controllers: nearest solid ahead, ignoring surfaces the move leaves.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const Component* rig)
        : ClosestConvexResultCallback(from, to), rig_(rig), direction_((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ControllerSees(EntryOf(proxy), rig_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // Sliding along a surface or leaving it must not count as hitting it.
        if (normal.dot(direction_) > -1e-4f) return btScalar(1.0);
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const Component* rig_;
    btVector3 direction_;
};

/// The deepest overlap of a controller's capsule with solids.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const btCollisionObject* self, const Component* rig)
        : self_(self), rig_(rig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ControllerSees(EntryOf(proxy), rig_);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int,
                             int, const btCollisionObjectWrapper*, int, int) override {
        const btScalar distance = point.getDistance();
        if (distance < deepest) {
            deepest = distance;
            // The normal points from the second object towards the first.
            push = first->getCollisionObject() == self_ ? point.m_normalWorldOnB
                                                        : -point.m_normalWorldOnB;
        }
        return 0;
    }

    btScalar deepest = 0;
    btVector3 push{0, 0, 0};

private:
    const btCollisionObject* self_;
    const Component* rig_;
};

}  // namespace

// The world -----------------------------------------------------------------------------------

struct Physics::World {
    /// A pair of entries by slot, the lower slot in the high half.
    using PairKey = std::uint64_t;

    /// One call to make on a receiving object after the step.
    struct Report {
        bool trigger;
        std::uint32_t self, selfGeneration;
        std::uint32_t other, otherGeneration;
    };
    struct Slot {
        std::unique_ptr<PhysicsEntry> entry;
        std::uint32_t generation = 0;
    };

    explicit World(Physics& owner) : physics(owner) {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
    ~World() {
        for (Slot& slot : slots)
            if (slot.entry) world.removeRigidBody(slot.entry->object.get());
    }

    // Entries ------------------------------------------------------------------------------------

    PhysicsEntry& Create(Role role, GameObject& owner) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& slot = slots[index];
        slot.entry = std::make_unique<PhysicsEntry>();
        PhysicsEntry& entry = *slot.entry;
        entry.role = role;
        entry.owner = &owner;
        entry.slot = index;
        entry.generation = ++slot.generation;
        entry.liveIndex = live.size();
        live.push_back(&entry);
        return entry;
    }

    PhysicsEntry* Live(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots.size()) return nullptr;
        const Slot& slot = slots[index];
        return slot.entry && slot.generation == generation ? slot.entry.get() : nullptr;
    }

    static Group GroupFor(const PhysicsEntry& entry) {
        using namespace physics_detail;
        switch (entry.role) {
            case Role::Solid:
                return entry.rig ? kKinematic : kStatic;
            case Role::Trigger:
                return entry.rig ? kMovingTrigger : kStaticTrigger;
            case Role::Body:
                return entry.kinematic ? kKinematic : kDynamic;
            case Role::Character:
                return kCharacter;
        }
        return kStatic;
    }

    /// Builds the Bullet shape of `entry` from its recorded shapes and scale.
    static void BuildShapes(PhysicsEntry& entry) {
        entry.childShapes.clear();
        if (entry.role != Role::Body) {
            entry.btShape = BuildShape(entry.shape, entry.scale);
            return;
        }
        if (entry.partShapes.empty()) {
            entry.btShape = std::make_unique<btEmptyShape>();
            return;
        }
        if (entry.partShapes.size() == 1 && entry.partShapes[0].center == Vec3(0.0f)) {
            entry.btShape = BuildShape(entry.partShapes[0], entry.scale);
            return;
        }
        auto compound =
            std::make_unique<btCompoundShape>(false, static_cast<int>(entry.partShapes.size()));
        for (const ColliderShape& part : entry.partShapes) {
            entry.childShapes.push_back(BuildShape(part, entry.scale));
            btTransform local(btQuaternion::getIdentity(), ToBullet(part.center * entry.scale));
            compound->addChildShape(local, entry.childShapes.back().get());
        }
        entry.btShape = std::move(compound);
    }

    /// Mass, flags and activation for the entry's group.
    void Configure(PhysicsEntry& entry) const {
        btRigidBody& object = *entry.object;
        const bool dynamic = entry.group == physics_detail::kDynamic;
        btVector3 inertia(0, 0, 0);
        const float mass = dynamic ? entry.mass : 0.0f;
        if (dynamic) {
            if (entry.parts.empty())
                inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube's
            else
                entry.btShape->calculateLocalInertia(mass, inertia);
        }
        object.setMassProps(mass, inertia);  // also sets or clears the static flag
        object.updateInertiaTensor();
        int flags = object.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
        const bool moving = entry.group == physics_detail::kKinematic ||
                            entry.group == physics_detail::kMovingTrigger ||
                            entry.group == physics_detail::kCharacter;
        if (moving)
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                    btCollisionObject::CF_KINEMATIC_OBJECT;
        if (entry.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object.setCollisionFlags(flags);
        if (moving) {
            object.forceActivationState(DISABLE_DEACTIVATION);
        } else if (dynamic) {
            object.forceActivationState(ACTIVE_TAG);
            object.setDeactivationTime(0);
        } else {
            // Static objects sleep, so resting bodies skip them (Bullet keeps their contacts).
            object.forceActivationState(ISLAND_SLEEPING);
        }
        if (!dynamic) {
            object.setLinearVelocity(btVector3(0, 0, 0));
            object.setAngularVelocity(btVector3(0, 0, 0));
        }
        int bodyFlags = object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (dynamic && !entry.gravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        object.setFlags(bodyFlags);
        object.setGravity(dynamic && entry.gravity ? world.getGravity() : btVector3(0, 0, 0));
    }

    /// World transform of the entry's collision object for the owner's world matrix.
    static btTransform TransformOf(const PhysicsEntry& entry, const Mat4& matrix) {
        switch (entry.role) {
            case Role::Body:
                return btTransform(ToBullet(entry.owner->Rotation()), ToBullet(Vec3(matrix[3])));
            case Role::Character:
                // The capsule stays upright whichever way the character faces.
                return btTransform(btQuaternion::getIdentity(),
                                   ToBullet(Vec3(matrix * Vec4(entry.controller->center, 1.0f))));
            case Role::Solid:
            case Role::Trigger:
                break;
        }
        return btTransform(ToBullet(entry.owner->Rotation()),
                           ToBullet(Vec3(matrix * Vec4(entry.collider->center, 1.0f))));
    }

    static Vec3 ScaleOf(const GameObject& owner) { return glm::abs(owner.LossyScale()); }

    /// Creates the Bullet object of a new entry and puts it into the world.
    void Build(PhysicsEntry& entry) {
        entry.scale = ScaleOf(*entry.owner);
        entry.group = GroupFor(entry);
        BuildShapes(entry);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, entry.btShape.get());
        info.m_friction = kFriction;
        info.m_angularDamping = kAngularDamping;
        entry.object = std::make_unique<btRigidBody>(info);
        entry.object->setUserPointer(&entry);
        Configure(entry);
        const Mat4& matrix = entry.owner->WorldMatrix();
        const btTransform transform = TransformOf(entry, matrix);
        entry.object->setWorldTransform(transform);
        entry.object->setInterpolationWorldTransform(transform);
        entry.synced = matrix;
        world.addRigidBody(entry.object.get(), entry.group, MaskOf(entry));
        WakeAround(entry);
    }

    /// Removes the entry from the world and forgets its pairs without reporting.
    void Destroy(PhysicsEntry& entry) {
        btVector3 low, high;
        Bounds(entry, low, high);
        world.removeRigidBody(entry.object.get());
        const std::uint32_t slot = entry.slot;
        std::erase_if(pairs, [slot](PairKey key) {
            return static_cast<std::uint32_t>(key >> 32) == slot ||
                   static_cast<std::uint32_t>(key) == slot;
        });
        PhysicsEntry* last = live.back();
        live[entry.liveIndex] = last;
        last->liveIndex = entry.liveIndex;
        live.pop_back();
        slots[slot].entry.reset();
        freeSlots.push_back(slot);
        Wake(low, high);
    }

    /// Puts the entry back into the world with the group its state asks for; its pairs stay
    /// known, so a pair that still touches after the change reports nothing new.
    void Regroup(PhysicsEntry& entry) {
        world.removeRigidBody(entry.object.get());
        const bool wasDynamic = entry.IsDynamic();
        entry.group = GroupFor(entry);
        Configure(entry);
        if (!wasDynamic && entry.IsDynamic()) {
            // Switched to simulation: starts at rest where it stands.
            entry.object->setLinearVelocity(btVector3(0, 0, 0));
            entry.object->setAngularVelocity(btVector3(0, 0, 0));
            entry.object->setInterpolationWorldTransform(entry.object->getWorldTransform());
        }
        world.addRigidBody(entry.object.get(), entry.group, MaskOf(entry));
        WakeAround(entry);
    }

    /// Rebuilds the shape after its fields or the object's scale changed.
    void Reshape(PhysicsEntry& entry) {
        btVector3 low, high;
        Bounds(entry, low, high);
        btRigidBody& object = *entry.object;
        // Collision algorithms belong to the old shape; the pairs themselves stay.
        world.getPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(), &dispatcher);
        auto oldShape = std::move(entry.btShape);
        auto oldChildren = std::move(entry.childShapes);
        BuildShapes(entry);
        object.setCollisionShape(entry.btShape.get());
        if (entry.IsDynamic()) {
            Configure(entry);
            object.activate(true);
        }
        world.updateSingleAabb(&object);
        Wake(low, high);
        WakeAround(entry);
    }

    /// Puts a transform set by code into Bullet.
    void Push(PhysicsEntry& entry, const Mat4& matrix) {
        btRigidBody& object = *entry.object;
        const btTransform transform = TransformOf(entry, matrix);
        entry.synced = matrix;
        switch (entry.group) {
            case physics_detail::kKinematic:
            case physics_detail::kMovingTrigger:
            case physics_detail::kCharacter:
                // Bullet derives a kinematic object's velocity from the move, so bodies it
                // meets are pushed along; its bounds are refreshed by the step.
                object.setWorldTransform(transform);
                return;
            case physics_detail::kDynamic:
                object.setWorldTransform(transform);
                object.setInterpolationWorldTransform(transform);
                object.activate(true);
                return;
            case physics_detail::kStatic:
            case physics_detail::kStaticTrigger: {
                btVector3 low, high;
                Bounds(entry, low, high);
                object.setWorldTransform(transform);
                object.setInterpolationWorldTransform(transform);
                world.updateSingleAabb(&object);
                Wake(low, high);
                WakeAround(entry);
                return;
            }
        }
    }

    static void Bounds(const PhysicsEntry& entry, btVector3& low, btVector3& high) {
        entry.btShape->getAabb(entry.object->getWorldTransform(), low, high);
    }

    void Wake(const btVector3& low, const btVector3& high) {
        WakeCallback callback;
        broadphase.aabbTest(low, high, callback);
    }

    void WakeAround(const PhysicsEntry& entry) {
        btVector3 low, high;
        Bounds(entry, low, high);
        Wake(low, high);
    }

    /// Rebuilds a body's shape after its parts changed; an empty body pairs with nothing, so
    /// its filter is renewed too.
    void RebuildBody(PhysicsEntry& entry) {
        Reshape(entry);
        Regroup(entry);
    }

    // Rigs ---------------------------------------------------------------------------------------

    /// The registered rigid body on `object` itself, or null.
    RigidBody* BodyOn(const GameObject& object) const {
        for (const auto& component : object.Components())
            if (auto* body = dynamic_cast<RigidBody*>(component.get()))
                if (body->physics_ == &physics) return body;
        return nullptr;
    }

    /// The nearest registered body or controller on `object` or an ancestor.
    const Component* FindRig(const GameObject* object) const {
        for (; object; object = object->Parent())
            for (const auto& component : object->Components()) {
                if (auto* body = dynamic_cast<const RigidBody*>(component.get()))
                    if (body->physics_ == &physics) return body;
                if (auto* controller = dynamic_cast<const CharacterController*>(component.get()))
                    if (controller->physics_ == &physics) return controller;
            }
        return nullptr;
    }

    /// Re-reads the rig of every collider in the subtree after a body or controller came or went.
    void UpdateRigs(const GameObject& root) {
        for (const auto& component : root.Components()) {
            auto* collider = dynamic_cast<Collider*>(component.get());
            if (!collider || collider->physics_ != &physics) continue;
            PhysicsEntry& entry = *collider->entry_;
            if (entry.role == Role::Body) continue;
            const Component* rig = FindRig(&root);
            if (rig == entry.rig) continue;
            entry.rig = rig;
            Regroup(entry);
        }
        for (const auto& child : root.Children()) UpdateRigs(*child);
    }

    // Step ---------------------------------------------------------------------------------------

    /// Logs a shape that cannot be built once, and records it so it is not logged again.
    static bool Acceptable(const ColliderShape& shape, ColliderShape& recorded,
                           const Component& component) {
        const std::string problem = ShapeProblem(shape);
        if (problem.empty()) return true;
        Log::Error(Describe(component) + ": " + problem +
                   "; the collider keeps its previous shape");
        recorded = shape;
        return false;
    }

    /// Applies changed rigid body fields.
    void ApplyBodyFields(PhysicsEntry& entry) {
        const RigidBody& body = *entry.body;
        bool regroup = body.isKinematic != entry.kinematic;
        entry.kinematic = body.isKinematic;
        if (body.mass != entry.mass) {
            if (std::isfinite(body.mass) && body.mass > 0.0f) {
                entry.mass = body.mass;
                regroup = true;
            } else if (body.mass != rejectedMass) {
                Log::Error(Describe(body) + ": mass must be positive, got " +
                           std::to_string(body.mass) + "; the body keeps its mass");
                rejectedMass = body.mass;
            }
        }
        if (body.useGravity != entry.gravity) {
            entry.gravity = body.useGravity;
            regroup = true;
        }
        if (regroup) Regroup(entry);
    }

    /// Step part 1: what code changed goes into Bullet.
    void SyncAll() {
        for (std::size_t i = 0; i < live.size(); ++i) {
            PhysicsEntry& entry = *live[i];
            bool reshape = false;
            switch (entry.role) {
                case Role::Solid:
                case Role::Trigger: {
                    if (entry.collider->isTrigger != entry.IsTrigger()) {
                        changedRoles.push_back(entry.collider);
                        continue;
                    }
                    const ColliderShape shape = entry.collider->Shape();
                    if (shape != entry.shape && Acceptable(shape, entry.shape, *entry.collider)) {
                        entry.shape = shape;
                        reshape = true;
                    }
                    break;
                }
                case Role::Body: {
                    ApplyBodyFields(entry);
                    for (std::size_t p = 0; p < entry.parts.size(); ++p) {
                        Collider& part = *entry.parts[p];
                        if (part.isTrigger) {
                            changedRoles.push_back(&part);
                            continue;
                        }
                        const ColliderShape shape = part.Shape();
                        if (shape != entry.partShapes[p] &&
                            Acceptable(shape, entry.partShapes[p], part)) {
                            entry.partShapes[p] = shape;
                            reshape = true;
                        }
                    }
                    break;
                }
                case Role::Character: {
                    const ColliderShape shape = ControllerShape(*entry.controller);
                    if (shape != entry.shape && Acceptable(shape, entry.shape, *entry.controller)) {
                        entry.shape = shape;
                        reshape = true;
                    }
                    break;
                }
            }
            const Mat4& matrix = entry.owner->WorldMatrix();
            if (matrix != entry.synced) {
                const Vec3 scale = ScaleOf(*entry.owner);
                if (scale != entry.scale) {
                    entry.scale = scale;
                    reshape = true;
                }
            }
            if (reshape) Reshape(entry);
            if (matrix != entry.synced) Push(entry, matrix);
        }
        // A collider that became a trigger or stopped being one starts over, as if switched
        // off and on.
        for (Collider* collider : changedRoles) {
            physics.RemoveCollider(*collider);
            try {
                physics.AddCollider(*collider);
            } catch (const std::exception& error) {
                Log::Error(error.what());
            }
        }
        changedRoles.clear();
    }

    /// Step part 3: simulated bodies that moved write their placement back.
    void WriteBack() {
        for (PhysicsEntry* entry : live) {
            if (!entry->IsDynamic() || !entry->object->isActive()) continue;
            const btTransform& transform = entry->object->getWorldTransform();
            entry->owner->SetPositionAndRotation(FromBullet(transform.getOrigin()),
                                                 FromBullet(transform.getRotation()));
            entry->synced = entry->owner->WorldMatrix();
        }
    }

    static PairKey KeyOf(std::uint32_t a, std::uint32_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<PairKey>(a) << 32) | b;
    }

    /// Step part 4a: the pairs that overlap or touch now, sorted.
    void CollectPairs() {
        current.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            const int contacts = manifold->getNumContacts();
            if (contacts == 0) continue;
            const PhysicsEntry* a = EntryOf(manifold->getBody0());
            const PhysicsEntry* b = EntryOf(manifold->getBody1());
            if (!a || !b) continue;
            if (a->IsTrigger() || b->IsTrigger()) {
                // Contacts within Bullet's margin are kept before shapes meet; a trigger
                // reports only a true overlap.
                bool overlapping = false;
                for (int c = 0; c < contacts && !overlapping; ++c)
                    overlapping = manifold->getContactPoint(c).getDistance() < 0;
                if (!overlapping) continue;
            } else if (!a->IsDynamic() && !b->IsDynamic()) {
                continue;
            }
            current.push_back(KeyOf(a->slot, b->slot));
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
    }

    void AddReports(std::vector<Report>& out, PairKey key) const {
        const PhysicsEntry& a = *slots[static_cast<std::uint32_t>(key >> 32)].entry;
        const PhysicsEntry& b = *slots[static_cast<std::uint32_t>(key)].entry;
        const bool trigger = a.IsTrigger() || b.IsTrigger();
        if (!trigger || a.IsTrigger())
            out.push_back({trigger, a.slot, a.generation, b.slot, b.generation});
        if (!trigger || b.IsTrigger())
            out.push_back({trigger, b.slot, b.generation, a.slot, a.generation});
    }

    /// Step part 4b: compares with the previous step's pairs and builds the reports.
    void Diff() {
        exits.clear();
        enters.clear();
        stays.clear();
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < current.size()) {
            if (j == current.size() || (i < pairs.size() && pairs[i] < current[j])) {
                const PairKey key = pairs[i++];
                if (!slots[static_cast<std::uint32_t>(key >> 32)].entry->quietExits &&
                    !slots[static_cast<std::uint32_t>(key)].entry->quietExits)
                    AddReports(exits, key);
            } else if (i == pairs.size() || current[j] < pairs[i]) {
                AddReports(enters, current[j++]);
            } else {
                const PairKey key = current[j];
                const PhysicsEntry& a = *slots[static_cast<std::uint32_t>(key >> 32)].entry;
                const PhysicsEntry& b = *slots[static_cast<std::uint32_t>(key)].entry;
                if (a.IsTrigger() || b.IsTrigger()) AddReports(stays, key);
                ++i;
                ++j;
            }
        }
        pairs.swap(current);
        for (const auto& [slot, generation] : quieted)
            if (PhysicsEntry* entry = Live(slot, generation)) entry->quietExits = false;
        quieted.clear();
    }

    /// A collider of the body was switched off: the pairs it alone kept end silently at the
    /// next step, like those of any collider switched off.
    void Quiet(PhysicsEntry& entry) {
        if (entry.quietExits) return;
        entry.quietExits = true;
        quieted.emplace_back(entry.slot, entry.generation);
    }

    enum class Phase { Enter, Stay, Exit };

    void Deliver(const Report& report, Phase phase) {
        const PhysicsEntry* self = Live(report.self, report.selfGeneration);
        const PhysicsEntry* other = Live(report.other, report.otherGeneration);
        if (!self || !other) return;
        GameObject& target = *self->owner;
        GameObject& otherObject = *other->owner;
        const char* name = report.trigger
                               ? (phase == Phase::Enter  ? "OnTriggerEnter"
                                  : phase == Phase::Stay ? "OnTriggerStay"
                                                         : "OnTriggerExit")
                               : (phase == Phase::Enter ? "OnCollisionEnter" : "OnCollisionExit");
        // Receivers may add components, switch colliders off or destroy objects: walk by index
        // and stop once either side is gone.
        for (std::size_t i = 0; i < target.Components().size(); ++i) {
            Component& component = *target.Components()[i];
            if (!component.IsAlive() || !component.IsActiveAndEnabled()) continue;
            auto* receiver = dynamic_cast<ContactReceiver*>(&component);
            if (!receiver) continue;
            Engine::Guarded(component, name, [&] {
                if (report.trigger) {
                    if (phase == Phase::Enter)
                        receiver->OnTriggerEnter(otherObject);
                    else if (phase == Phase::Stay)
                        receiver->OnTriggerStay(otherObject);
                    else
                        receiver->OnTriggerExit(otherObject);
                } else {
                    if (phase == Phase::Enter)
                        receiver->OnCollisionEnter(otherObject);
                    else
                        receiver->OnCollisionExit(otherObject);
                }
            });
            if (!Live(report.self, report.selfGeneration) ||
                !Live(report.other, report.otherGeneration))
                return;
        }
    }

    /// Step part 4c: tells the receivers, exits first so that leaving one area and entering the
    /// next in one step ends inside the next.
    void Dispatch() {
        // The lists are swapped out so that a step run by a receiver cannot overwrite them.
        dispatching.swap(exits);
        for (const Report& report : dispatching) Deliver(report, Phase::Exit);
        dispatching.swap(exits);
        dispatching.swap(enters);
        for (const Report& report : dispatching) Deliver(report, Phase::Enter);
        dispatching.swap(enters);
        dispatching.swap(stays);
        for (const Report& report : dispatching) Deliver(report, Phase::Stay);
        dispatching.swap(stays);
    }

    Physics& physics;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<PhysicsEntry*> live;
    /// Pairs overlapping or touching at the end of the last step, sorted.
    std::vector<PairKey> pairs;
    std::vector<PairKey> current;
    std::vector<Report> exits, enters, stays, dispatching;
    std::vector<Collider*> changedRoles;
    /// Entries whose lost pairs the next step ends without an exit.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> quieted;
    float rejectedMass = 0.0f;
};

// Physics ------------------------------------------------------------------------------------

Physics::Physics() : world_(std::make_unique<World>(*this)) {}

Physics::~Physics() {
    // Components outlive the world when the module goes first: they must not call back.
    for (PhysicsEntry* entry : world_->live) {
        if (Collider* collider = entry->collider) {
            collider->physics_ = nullptr;
            collider->entry_ = nullptr;
        }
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

Physics* Physics::Of(const Engine& engine) {
    return engine.HasService<Physics>() ? &engine.Service<Physics>() : nullptr;
}

Vec3 Physics::Gravity() const {
    return FromBullet(world_->world.getGravity());
}

void Physics::Gravity(const Vec3& value) {
    world_->world.setGravity(ToBullet(value));
    // Bullet hands the new gravity only to awake bodies.
    for (PhysicsEntry* entry : world_->live) {
        if (!entry->IsDynamic() || !entry->gravity) continue;
        entry->object->setGravity(ToBullet(value));
        entry->object->activate(true);
    }
}

RaycastHit Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                            QueryTriggers triggers) const {
    const float length = glm::length(direction);
    if (!Finite(direction) || !(length > 0.0f))
        throw std::invalid_argument("ray cast direction must be finite and not zero");
    if (!Finite(origin)) throw std::invalid_argument("ray cast origin must be finite");
    RaycastHit result;
    if (!(maxDistance > 0.0f)) return result;
    const float distance = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction / length * distance);
    RayCallback callback(from, to, triggers == QueryTriggers::Collide);
    world_->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return result;
    result.hit = true;
    result.point = FromBullet(callback.m_hitPointWorld);
    result.normal = FromBullet(callback.m_hitNormalWorld.normalized());
    result.distance = callback.m_closestHitFraction * distance;
    result.object = EntryOf(callback.m_collisionObject)->owner;
    return result;
}

void Physics::Step(float seconds) {
    World& w = *world_;
    w.SyncAll();
    w.world.stepSimulation(seconds, 0, seconds);
    w.WriteBack();
    w.CollectPairs();
    w.Diff();
    w.Dispatch();
}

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

// Registration ---------------------------------------------------------------------------------

void Physics::AddCollider(Collider& collider) {
    if (collider.physics_) return;
    World& w = *world_;
    const ColliderShape shape = collider.Shape();
    CheckShape(shape, collider);
    GameObject& owner = collider.Owner();
    if (!collider.isTrigger)
        if (RigidBody* body = w.BodyOn(owner)) {
            PhysicsEntry& entry = *body->entry_;
            collider.physics_ = this;
            collider.entry_ = &entry;
            entry.parts.push_back(&collider);
            entry.partShapes.push_back(shape);
            w.RebuildBody(entry);
            return;
        }
    PhysicsEntry& entry = w.Create(collider.isTrigger ? Role::Trigger : Role::Solid, owner);
    entry.collider = &collider;
    entry.shape = shape;
    entry.rig = w.FindRig(&owner);
    collider.physics_ = this;
    collider.entry_ = &entry;
    w.Build(entry);
}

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
    entry->partShapes.erase(entry->partShapes.begin() + (it - entry->parts.begin()));
    entry->parts.erase(it);
    w.Quiet(*entry);
    w.RebuildBody(*entry);
}

void Physics::AddBody(RigidBody& body) {
    if (body.physics_) return;
    if (!std::isfinite(body.mass) || body.mass <= 0.0f)
        throw std::invalid_argument(Describe(body) + ": mass must be positive, got " +
                                    std::to_string(body.mass));
    World& w = *world_;
    GameObject& owner = body.Owner();
    PhysicsEntry& entry = w.Create(Role::Body, owner);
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
        if (!collider || collider->physics_ != this || collider->isTrigger) continue;
        w.Destroy(*collider->entry_);
        collider->entry_ = &entry;
        entry.parts.push_back(collider);
        entry.partShapes.push_back(collider->Shape());
    }
    w.Build(entry);
    w.UpdateRigs(owner);
}

void Physics::RemoveBody(RigidBody& body) {
    PhysicsEntry* entry = std::exchange(body.entry_, nullptr);
    body.physics_ = nullptr;
    if (!entry) return;
    World& w = *world_;
    GameObject& owner = *entry->owner;
    const std::vector<Collider*> parts = std::move(entry->parts);
    w.Destroy(*entry);
    for (Collider* part : parts) {
        part->physics_ = nullptr;
        part->entry_ = nullptr;
        try {
            AddCollider(*part);
        } catch (const std::exception& error) {
            Log::Error(error.what());
        }
    }
    w.UpdateRigs(owner);
}

void Physics::RefreshBody(RigidBody& body) {
    if (body.entry_) world_->ApplyBodyFields(*body.entry_);
}

void Physics::AddController(CharacterController& controller) {
    if (controller.physics_) return;
    const ColliderShape shape = ControllerShape(controller);
    CheckShape(shape, controller);
    World& w = *world_;
    GameObject& owner = controller.Owner();
    PhysicsEntry& entry = w.Create(Role::Character, owner);
    entry.controller = &controller;
    entry.rig = &controller;
    entry.shape = shape;
    controller.physics_ = this;
    controller.entry_ = &entry;
    w.Build(entry);
    w.UpdateRigs(owner);
}

void Physics::RemoveController(CharacterController& controller) {
    PhysicsEntry* entry = std::exchange(controller.entry_, nullptr);
    controller.physics_ = nullptr;
    if (!entry) return;
    GameObject& owner = *entry->owner;
    world_->Destroy(*entry);
    world_->UpdateRigs(owner);
}

// Character controller queries --------------------------------------------------------------------

Vec3 Physics::SyncController(CharacterController& controller) {
    World& w = *world_;
    PhysicsEntry& entry = *controller.entry_;
    const ColliderShape shape = ControllerShape(controller);
    bool reshape = shape != entry.shape && World::Acceptable(shape, entry.shape, controller);
    if (reshape) entry.shape = shape;
    const Mat4& matrix = entry.owner->WorldMatrix();
    const Vec3 scale = World::ScaleOf(*entry.owner);
    if (scale != entry.scale) {
        entry.scale = scale;
        reshape = true;
    }
    if (reshape) w.Reshape(entry);
    return FromBullet(World::TransformOf(entry, matrix).getOrigin());
}

Physics::SweepHit Physics::SweepController(const CharacterController& controller, const Vec3& from,
                                           const Vec3& to) const {
    const PhysicsEntry& entry = *controller.entry_;
    SweepHit result;
    if (glm::length(to - from) < 1e-7f) return result;
    const btTransform start(btQuaternion::getIdentity(), ToBullet(from));
    const btTransform end(btQuaternion::getIdentity(), ToBullet(to));
    SweepCallback callback(start.getOrigin(), end.getOrigin(), &controller);
    world_->world.convexSweepTest(static_cast<const btConvexShape*>(entry.btShape.get()), start,
                                  end, callback);
    if (!callback.hasHit()) return result;
    result.hit = true;
    result.fraction = callback.m_closestHitFraction;
    result.normal = FromBullet(callback.m_hitNormalWorld.normalized());
    result.point = FromBullet(callback.m_hitPointWorld);
    return result;
}

Vec3 Physics::ControllerPenetration(const CharacterController& controller, const Vec3& at) {
    PhysicsEntry& entry = *controller.entry_;
    entry.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(at)));
    PenetrationCallback callback(entry.object.get(), &controller);
    world_->world.contactTest(entry.object.get(), callback);
    return FromBullet(callback.push * -callback.deepest);
}

void Physics::ControllerMoved(CharacterController& controller) {
    PhysicsEntry& entry = *controller.entry_;
    const Mat4& matrix = entry.owner->WorldMatrix();
    entry.object->setWorldTransform(World::TransformOf(entry, matrix));
    world_->world.updateSingleAabb(entry.object.get());
    entry.synced = matrix;
}

}  // namespace platform
