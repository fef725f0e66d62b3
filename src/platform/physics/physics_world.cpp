/*
 * Represents every physics entry as a btRigidBody in one Bullet world and keeps that body matched
 * to its game object. Create hands out an entry, Build gives it shape, group and placement, and
 * Destroy takes it out again. In between, Regroup, Reshape and Push carry over changes of role,
 * shape and placement. The entry's group is the state they share: it decides mass, flags,
 * activation and the pairs the broadphase lets through. Sleeping bodies do not notice a changed
 * neighbour by themselves, so changes to the surroundings wake them explicitly. During a step,
 * most of the work on trigger pairs is a plain overlap test passed on to the contact reports.
 */
#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/rigid_body.h"

namespace platform {

using physics_detail::EntryOf;
using physics_detail::Group;
using physics_detail::Role;
using physics_detail::ToBullet;

namespace {

/// Friction of every surface (Bullet combines the two by product).
constexpr float kFriction = 0.6f;
/// Angular damping of simulated bodies, so rolling comes to rest.
constexpr float kAngularDamping = 0.05f;
/// Slots of each of Bullet's pools: over ten times the most the game holds at once.
constexpr int kManifoldPoolSize = 512;

/// Which groups each group pairs with. Static shapes never pair with each other, and only
/// triggers need kinematic shapes and characters; characters find static solids by sweeping.
/// A body without solid colliders moves but touches nothing.
int MaskOf(const PhysicsEntry& entry) {
    using namespace physics_detail;
    // PairFilter wants both sides to agree, so the masks mirror each other: kStatic lists kDynamic
    // and kDynamic lists kStatic. A group added to one case but not to its partner's would pair
    // with nothing there.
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
            // Solid colliders carried by a rig are in this group too. The role test keeps their
            // mask whatever their parts list holds.
            if (entry.role == Role::Body && entry.parts.empty()) return 0;
            return kStaticTrigger | kMovingTrigger | kDynamic;
        case kCharacter:
            return kStaticTrigger | kMovingTrigger | kDynamic;
    }
    return 0;
}

/// Wakes the sleeping simulated bodies whose bounds meet a box.
struct WakeCallback final : btBroadphaseAabbCallback {
    // Bodies already awake are passed over, so their deactivation timers keep running; activate
    // would set them back to 0. Returning true lets the search go on to the next proxy.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        PhysicsEntry* entry = EntryOf(object);
        if (entry && entry->IsDynamic() && !object->isActive()) object->activate(true);
        return true;
    }
};

}  // namespace

// Slots ----------------------------------------------------------------------------------------

namespace physics_detail {

// Freed slots are reused before the table grows. Growing may move the Slot records, but the
// entries live on the heap, so pointers to them held by Bullet, the owner and the lists stay
// valid.
PhysicsEntry& EntrySlots::Create(Role role, GameObject& owner) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.entry = std::make_unique<PhysicsEntry>();
    PhysicsEntry& entry = *slot.entry;
    entry.role = role;
    entry.owner = &owner;
    entry.slot = index;
    // Counted up before use, so the first entry of a slot has generation 1 and the next one in it
    // 2. A record of slot 5, generation 1 then no longer matches.
    entry.generation = ++slot.generation;
    entry.liveIndex = live_.size();
    live_.push_back(&entry);
    return entry;
}

// Removes from the live list by moving the last entry into the gap: releasing A from [A, B, C]
// leaves [C, B], with C's liveIndex now 0. The slot number is copied first because reset destroys
// the entry it is read from. Callers must have dropped their other pointers to the entry by then.
void EntrySlots::Release(PhysicsEntry& entry) {
    const std::uint32_t slot = entry.slot;
    PhysicsEntry* last = live_.back();
    live_[entry.liveIndex] = last;
    last->liveIndex = entry.liveIndex;
    live_.pop_back();
    slots_[slot].entry.reset();
    freeSlots_.push_back(slot);
}

// Release leaves the generation as it was, so a freed slot still matches its last entry until it
// is reused. The test for a held entry covers that time.
PhysicsEntry* EntrySlots::Live(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= slots_.size()) return nullptr;
    const Slot& held = slots_[slot];
    return held.entry && held.generation == generation ? held.entry.get() : nullptr;
}

Dispatcher::Dispatcher(btCollisionConfiguration* configuration, ContactReports& contactReports)
    : btCollisionDispatcher(configuration), reports(contactReports) {
    // TriggerNearCallback casts the dispatcher it is given to this type to reach the reports, so
    // it may be installed only on a Dispatcher.
    setNearCallback(&TriggerNearCallback);
}

namespace {

/// Whether a shape is a box.
bool IsBox(const btCollisionShape& shape) {
    return shape.getShapeType() == BOX_SHAPE_PROXYTYPE;
}

/// Whether two boxes overlap: no axis of either, nor any cross of an edge of one with an edge of
/// the other, separates them.
bool BoxesOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    const btVector3 extentA =
        static_cast<const btBoxShape*>(a.getCollisionShape())->getHalfExtentsWithMargin();
    const btVector3 extentB =
        static_cast<const btBoxShape*>(b.getCollisionShape())->getHalfExtentsWithMargin();
    const btMatrix3x3& basisA = a.getWorldTransform().getBasis();
    const btMatrix3x3& basisB = b.getWorldTransform().getBasis();
    const btVector3 apart = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
    // The axis need not have unit length, since both sides of the comparison grow with it. Boxes
    // that just touch count as overlapping: two aligned unit cubes with centres 1 apart have a
    // reach of 0.5 + 0.5 = 1, and 1 > 1 is false.
    const auto separates = [&](const btVector3& axis) {
        // Half of each box's shadow on the axis, against the distance of their centres on it.
        btScalar reach = 0;
        for (int i = 0; i < 3; ++i)
            reach += extentA[i] * btFabs(basisA.getColumn(i).dot(axis)) +
                     extentB[i] * btFabs(basisB.getColumn(i).dot(axis));
        return btFabs(apart.dot(axis)) > reach;
    };
    // The six face axes come first, being cheaper than the nine cross products below. One
    // separating axis settles the answer.
    for (int i = 0; i < 3; ++i)
        if (separates(basisA.getColumn(i)) || separates(basisB.getColumn(i))) return false;
    // Edges that run alike give no axis (its length is 0, and so is every side of the test).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separates(basisA.getColumn(i).cross(basisB.getColumn(j)))) return false;
    return true;
}

/// Whether Bullet would test the two shapes by GJK and EPA.
bool ByGjk(const btCollisionShape& a, const btCollisionShape& b) {
    // A capsule against a box goes by GJK, a sphere against a box does not. Compound shapes are
    // not convex, so their pairs are left to Bullet, which goes through the children.
    auto exact = [](const btCollisionShape& shape) {
        return shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE || IsBox(shape);
    };
    return a.isConvex() && b.isConvex() && !(exact(a) && exact(b));
}

/// Whether two convex shapes overlap: their cores (the shapes without margins) are less than
/// both margins apart, or meet.
bool Overlap(const btCollisionObject& a, const btCollisionObject& b) {
    // These casts hold only for convex shapes, which ByGjk has established before this is called.
    const auto* shapeA = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* shapeB = static_cast<const btConvexShape*>(b.getCollisionShape());
    const btTransform& at = a.getWorldTransform();
    const btTransform& bt = b.getWorldTransform();
    btGjkEpaSolver2::sResults result;
    // Distance returns true while the cores are apart. With margins of 0.04 each, a gap of 0.05
    // overlaps (0.05 < 0.08) and a gap of 0.08 does not. When it returns false the cores meet or
    // the solver gave up, and the status tells which; giving up counts as no overlap.
    if (btGjkEpaSolver2::Distance(shapeA, at, shapeB, bt, bt.getOrigin() - at.getOrigin(), result))
        return result.distance < shapeA->getMarginNonVirtual() + shapeB->getMarginNonVirtual();
    return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

}  // namespace

void TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const PhysicsEntry* first = EntryOf(a);
    const PhysicsEntry* second = EntryOf(b);
    const btCollisionShape& shapeA = *a->getCollisionShape();
    const btCollisionShape& shapeB = *b->getCollisionShape();
    const bool boxes = IsBox(shapeA) && IsBox(shapeB);
    // The null tests come first because the later ones read both entries. Pairs of two solids need
    // real contact points to push each other apart, so they take Bullet's usual path.
    if (!first || !second || !(first->IsTrigger() || second->IsTrigger()) ||
        !(boxes || ByGjk(shapeA, shapeB))) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Asked even when both sides sleep: Bullet would keep their old contact points then, and
    // where nothing moved the answer is the same.
    if (boxes ? BoxesOverlap(*a, *b) : Overlap(*a, *b))
        static_cast<Dispatcher&>(dispatcher).reports.TriggerOverlap(first->slot, second->slot);
}

// Group and mask must match in both directions. The rig must also be non-null to exclude a pair:
// standing colliders all have a null rig and would otherwise count as parts of one.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const PhysicsEntry* first = EntryOf(a);
    const PhysicsEntry* second = EntryOf(b);
    return !(first && second && first->rig && first->rig == second->rig);
}

}  // namespace physics_detail

// The world -----------------------------------------------------------------------------------

btDefaultCollisionConstructionInfo Physics::World::PoolSizes() {
    // Runs while the configuration member is being initialised, before the rest of the world
    // exists, so it must stay independent of the other members.
    btDefaultCollisionConstructionInfo sizes;
    sizes.m_defaultMaxPersistentManifoldPoolSize = kManifoldPoolSize;
    sizes.m_defaultMaxCollisionAlgorithmPoolSize = kManifoldPoolSize;
    return sizes;
}

Physics::World::World(Physics& owner) : physics(owner) {
    // With this off, a step refreshes the bounds of active objects only. Code that moves or
    // reshapes a sleeping or static object must call updateSingleAabb itself, as Push and Reshape
    // do.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

// The entries own the Bullet bodies and are destroyed before the Bullet world, being declared
// after it. The bodies are taken out here so that the world does not reach for dead ones, and the
// owners stop watching for the same reason.
Physics::World::~World() {
    for (PhysicsEntry* entry : slots.Entries()) {
        entry->owner->Unwatch(*entry);
        world.removeRigidBody(entry->object.get());
    }
}

// Collision objects ----------------------------------------------------------------------------

Group Physics::World::GroupFor(const PhysicsEntry& entry) {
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

// Sets everything that depends on the group, so the group must be current. It starts from whatever
// the object was before, since Regroup and Reshape call it on objects already in use.
void Physics::World::Configure(PhysicsEntry& entry) const {
    btRigidBody& object = *entry.object;
    const bool dynamic = entry.group == physics_detail::kDynamic;
    btVector3 inertia(0, 0, 0);
    const float mass = dynamic ? entry.mass : 0.0f;
    if (dynamic) {
        // An empty body has no shape to derive inertia from, and zero inertia would keep it from
        // turning at all. A mass of 12 gives 2 about each axis.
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
    // The zero mass has just marked the object static, so that flag is swapped for the kinematic
    // one.
    if (moving)
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (entry.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    // Forced, because Bullet's ordinary setter refuses to leave DISABLE_DEACTIVATION: a kinematic
    // body switched to simulation could otherwise never fall asleep.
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
    // Without this flag Bullet would give the body the world's gravity again when it is added to
    // the world, undoing the zero set below. Gravity is set after the mass because Bullet stores
    // it as a force.
    int bodyFlags = object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (dynamic && !entry.gravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    object.setFlags(bodyFlags);
    object.setGravity(dynamic && entry.gravity ? world.getGravity() : btVector3(0, 0, 0));
}

// Rotation comes from the owner, as the matrix also holds scale. A collider's centre goes through
// the whole matrix: under a scale of 2, a centre of (0, 1, 0) lies 2 units from the object's
// origin. The matrix must therefore be the owner's current one.
btTransform Physics::World::TransformOf(const PhysicsEntry& entry, const Mat4& matrix) {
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

Vec3 Physics::World::ScaleOf(const GameObject& owner) {
    // A mirrored scale of (-2, 1, 1) gives (2, 1, 1), since shapes need positive sizes. The
    // mirroring still reaches a collider's centre through the matrix in TransformOf.
    return glm::abs(owner.LossyScale());
}

// Scale and group are set first because the steps after them work from the entry. The object is
// placed before it joins the world, so that its first bounds are right, and neighbours are woken
// only once it is there to be met.
void Physics::World::Build(PhysicsEntry& entry) {
    entry.scale = ScaleOf(*entry.owner);
    entry.group = GroupFor(entry);
    physics_detail::BuildShapes(entry, shapes);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, entry.btShape.get());
    info.m_friction = kFriction;
    info.m_angularDamping = kAngularDamping;
    entry.object = std::make_unique<btRigidBody>(info);
    entry.object->setUserPointer(&entry);
    Configure(entry);
    const Mat4& matrix = entry.owner->WorldMatrix();
    const btTransform transform = TransformOf(entry, matrix);
    entry.object->setWorldTransform(transform);
    // Bullet measures a kinematic object's move from this second transform. Setting both alike
    // keeps the first step from seeing a jump from the origin.
    entry.object->setInterpolationWorldTransform(transform);
    entry.synced = matrix;
    world.addRigidBody(entry.object.get(), entry.group, MaskOf(entry));
    WakeAround(entry);
    entry.moved = &moved;
    entry.owner->Watch(entry);
    Watched(entry, Moving(entry));
    // Fields written right after the component was switched on are read by the next step.
    entry.Queue();
}

// The bounds are read while the shape still exists, but the waking waits until the object is gone,
// so that bodies resting on it find nothing there and fall. Pointers in the moved and watched
// lists and the reports kept under the slot are cleared before Release frees both entry and slot.
void Physics::World::Destroy(PhysicsEntry& entry) {
    btVector3 low, high;
    Bounds(entry, low, high);
    entry.owner->Unwatch(entry);
    if (entry.queued) std::erase(moved, &entry);
    Watched(entry, false);
    world.removeRigidBody(entry.object.get());
    reports.Forget(entry.slot);
    slots.Release(entry);
    Wake(low, high);
}

void Physics::World::Regroup(PhysicsEntry& entry) {
    // Bullet takes group and mask, and sorts static from other bodies, when an object is added.
    // Changing them means taking it out and adding it again, with Configure in between so that the
    // new flags are seen.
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
    Watched(entry, Moving(entry));
}

// Goes by the stored group, so it is asked only after GroupFor has renewed it.
bool Physics::World::Moving(const PhysicsEntry& entry) {
    return entry.group != physics_detail::kStatic && entry.group != physics_detail::kStaticTrigger;
}

// Asking for the state already held does nothing, so callers need not check. Removal fills the gap
// with the last entry. If the entry is itself the last, its index is briefly written back, which
// is why kNotWatched is set at the very end.
void Physics::World::Watched(PhysicsEntry& entry, bool watch) {
    const bool watching = entry.watchedIndex != PhysicsEntry::kNotWatched;
    if (watch == watching) return;
    if (watch) {
        entry.watchedIndex = watched.size();
        watched.push_back(&entry);
        return;
    }
    PhysicsEntry* last = watched.back();
    watched[entry.watchedIndex] = last;
    last->watchedIndex = entry.watchedIndex;
    watched.pop_back();
    entry.watchedIndex = PhysicsEntry::kNotWatched;
}

// The scale stored in the entry is left alone, so a caller answering a scale change updates it
// first. Bodies are woken at the old bounds and the new: a shrunken floor must wake what stood on
// its former edge.
void Physics::World::Reshape(PhysicsEntry& entry) {
    btVector3 low, high;
    Bounds(entry, low, high);
    btRigidBody& object = *entry.object;
    // Collision algorithms belong to the old shape; the pairs themselves stay.
    world.getPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(), &dispatcher);
    // The object points at the old shape until setCollisionShape, so these locals keep it and its
    // children alive until the function ends.
    auto oldShape = std::move(entry.btShape);
    auto oldChildren = std::move(entry.childShapes);
    physics_detail::BuildShapes(entry, shapes);
    object.setCollisionShape(entry.btShape.get());
    // Inertia follows from the shape and has to be worked out again. Objects of other groups have
    // zero mass and need none of this.
    if (entry.IsDynamic()) {
        Configure(entry);
        object.activate(true);
    }
    world.updateSingleAabb(&object);
    Wake(low, high);
    WakeAround(entry);
}

void Physics::World::RebuildBody(PhysicsEntry& entry) {
    // The new shape comes first, so that Regroup adds the object with its final bounds. A body
    // losing its last part goes to mask 0, and one gaining its first gets its full mask back.
    Reshape(entry);
    Regroup(entry);
}

void Physics::World::Push(PhysicsEntry& entry, const Mat4& matrix) {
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
            // Both transforms are set, so the body jumps without the move being taken for motion.
            // Its velocity is kept.
            object.setWorldTransform(transform);
            object.setInterpolationWorldTransform(transform);
            object.activate(true);
            return;
        case physics_detail::kStatic:
        case physics_detail::kStaticTrigger: {
            // The step does not refresh the bounds of a sleeping static object, so it is done
            // here. Bodies are woken where it stood and where it now stands.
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

void Physics::World::Bounds(const PhysicsEntry& entry, btVector3& low, btVector3& high) {
    // Worked out from shape and transform rather than read from the broadphase, so it is right
    // immediately after a move.
    entry.btShape->getAabb(entry.object->getWorldTransform(), low, high);
}

void Physics::World::Wake(const btVector3& low, const btVector3& high) {
    WakeCallback callback;
    broadphase.aabbTest(low, high, callback);
}

void Physics::World::WakeAround(const PhysicsEntry& entry) {
    btVector3 low, high;
    Bounds(entry, low, high);
    Wake(low, high);
}

// Rigs -----------------------------------------------------------------------------------------

RigidBody* Physics::World::BodyOn(const GameObject& object) const {
    for (const auto& component : object.Components())
        if (auto* body = dynamic_cast<RigidBody*>(component.get()))
            if (body->physics_ == &physics) return body;
    return nullptr;
}

// The search starts at the object itself, so a body there wins over one on a parent. On one object
// the first match in component order wins.
const Component* Physics::World::FindRig(const GameObject* object) const {
    for (; object; object = object->Parent())
        for (const auto& component : object->Components()) {
            if (auto* body = dynamic_cast<const RigidBody*>(component.get()))
                if (body->physics_ == &physics) return body;
            if (auto* controller = dynamic_cast<const CharacterController*>(component.get()))
                if (controller->physics_ == &physics) return controller;
        }
    return nullptr;
}

void Physics::World::UpdateRigs(const GameObject& root) {
    for (const auto& component : root.Components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        if (!collider || collider->physics_ != &physics) continue;
        PhysicsEntry& entry = *collider->entry_;
        // This entry belongs to a rigid body, with the collider as a part of it, so it has no rig
        // of its own to renew here.
        if (entry.role == Role::Body) continue;
        const Component* rig = FindRig(&root);
        // An unchanged rig is left alone, as Regroup would take the object out of the world and
        // wake its neighbours for nothing. A standing solid whose parent gains a body does change:
        // its rig is no longer null, and GroupFor moves it from kStatic to kKinematic.
        if (rig == entry.rig) continue;
        entry.rig = rig;
        Regroup(entry);
    }
    for (const auto& child : root.Children()) UpdateRigs(*child);
}

}  // namespace platform
