// Inside the physics world: the Bullet world, the table of entries it holds, and how an entry's
// collision object is built, regrouped, reshaped and moved. Only the physics sources include
// this; game code sees the components.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/contact_reports.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_shapes.h"

namespace platform {

class Component;
class GameObject;

namespace physics_detail {

/// The entries of one world by slot. A slot is reused once its entry is gone, with a new
/// generation, so a slot and generation recorded earlier tell whether that entry still exists.
class EntrySlots {
public:
    /// A new entry with `role` standing for `owner`, in a free slot.
    PhysicsEntry& Create(Role role, GameObject& owner);
    /// Destroys `entry` and frees its slot.
    void Release(PhysicsEntry& entry);
    /// The entry in `slot` if it is still the one of `generation`, else null.
    PhysicsEntry* Live(std::uint32_t slot, std::uint32_t generation) const;
    /// The entry in `slot`, which must hold one.
    PhysicsEntry& At(std::uint32_t slot) const { return *slots_[slot].entry; }
    /// Every entry. Releasing one moves the last into its place.
    const std::vector<PhysicsEntry*>& Entries() const { return live_; }

private:
    struct Slot {
        std::unique_ptr<PhysicsEntry> entry;
        std::uint32_t generation = 0;
    };

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<PhysicsEntry*> live_;
};

/// The dispatcher of one world, which knows where trigger overlaps go.
struct Dispatcher final : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* configuration, ContactReports& contactReports);
    ContactReports& reports;
};

/// The narrow phase of one broadphase pair. A trigger needs only to know whether it overlaps
/// the other shape, so where Bullet would build contact points by GJK and EPA (any pair of
/// convex shapes but spheres and boxes, which have exact tests of their own) a GJK distance
/// answers it for a fraction of the cost, the shapes' margins counted as Bullet counts them;
/// two boxes are told apart by a separating axis, where Bullet would clip their faces into
/// contact points. Every other pair goes the usual way.
void TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info);

/// Broadphase filter: the group masks, and no pairs within one rig.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace physics_detail

/// The Bullet world of one Physics and the entries in it.
struct Physics::World {
    explicit World(Physics& owner);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Collision objects ------------------------------------------------------------------------

    /// The filter group the entry's role and state ask for.
    static physics_detail::Group GroupFor(const PhysicsEntry& entry);
    /// Mass, flags and activation for the entry's group.
    void Configure(PhysicsEntry& entry) const;
    /// World transform of the entry's collision object for the owner's world matrix.
    static btTransform TransformOf(const PhysicsEntry& entry, const Mat4& matrix);
    /// The scale shapes are built with: the object's lossy scale, made positive.
    static Vec3 ScaleOf(const GameObject& owner);

    /// Creates the Bullet object of a new entry and puts it into the world.
    void Build(PhysicsEntry& entry);
    /// Removes the entry from the world and forgets its pairs without reporting.
    void Destroy(PhysicsEntry& entry);
    /// Puts the entry back into the world with the group its state asks for; its pairs stay
    /// known, so a pair that still touches after the change reports nothing new.
    void Regroup(PhysicsEntry& entry);
    /// Rebuilds the shape after its fields or the object's scale changed.
    void Reshape(PhysicsEntry& entry);
    /// Rebuilds a body's shape after its parts changed; an empty body pairs with nothing, so
    /// its filter is renewed too.
    void RebuildBody(PhysicsEntry& entry);
    /// Puts a transform set by code into Bullet.
    void Push(PhysicsEntry& entry, const Mat4& matrix);

    /// The bounds of the entry's collision object where it stands.
    static void Bounds(const PhysicsEntry& entry, btVector3& low, btVector3& high);
    /// Wakes the sleeping simulated bodies whose bounds meet the box, so they notice a shape
    /// that appeared, moved or vanished there.
    void Wake(const btVector3& low, const btVector3& high);
    /// Wakes the sleeping simulated bodies around the entry.
    void WakeAround(const PhysicsEntry& entry);

    // Rigs -------------------------------------------------------------------------------------

    /// The registered rigid body on `object` itself, or null.
    RigidBody* BodyOn(const GameObject& object) const;
    /// The nearest registered body or controller on `object` or an ancestor.
    const Component* FindRig(const GameObject* object) const;
    /// Re-reads the rig of every collider in the subtree after a body or controller came or
    /// went.
    void UpdateRigs(const GameObject& root);

    // Step -------------------------------------------------------------------------------------

    /// Applies changed rigid body fields.
    void ApplyBodyFields(PhysicsEntry& entry);
    /// Reads the entry's fields and, when `objectMoved`, its object's placement, and puts what
    /// changed into Bullet.
    void Sync(PhysicsEntry& entry, bool objectMoved);
    /// Step part 1: what code changed goes into Bullet: the fields of the watched entries, and
    /// the entries whose objects moved.
    void SyncChanged();
    /// Whether the entry is a body or controller or moves with one.
    static bool Moving(const PhysicsEntry& entry);
    /// Puts the entry on the list of watched entries or takes it off.
    void Watched(PhysicsEntry& entry, bool watch);
    /// Step part 3: simulated bodies that moved write their placement back.
    void WriteBack();

    /// Bullet's pools of contact manifolds and collision algorithms, in slots made (and touched)
    /// up front. Bullet's default of 4,096 each is 4.5 MB, over a third of a headless start; the
    /// game holds at most 44 manifolds at once, at ten times its content too. Past the pool Bullet
    /// takes from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes();

    Physics& physics;
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    /// Before the dispatcher, which hands it trigger overlaps.
    physics_detail::ContactReports reports;
    physics_detail::Dispatcher dispatcher{&configuration, reports};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics_detail::PairFilter filter;

    /// Before the entries, which hold the shapes it hands out.
    physics_detail::ShapeCache shapes;
    physics_detail::EntrySlots slots;
    /// Colliders found by the sync to have become triggers or stopped being ones.
    std::vector<Collider*> changedRoles;
    /// Entries whose objects moved since the last step (see PhysicsEntry), and the ones the step
    /// is working through.
    std::vector<PhysicsEntry*> moved;
    std::vector<PhysicsEntry*> syncing;
    /// Entries whose fields every step reads: bodies, controllers and the colliders that move
    /// with them. Standing colliders are read when they are switched on, when their object moves
    /// and when asked to (Collider::FieldsChanged).
    std::vector<PhysicsEntry*> watched;
    /// Entries whose placement went into Bullet at the last step.
    std::size_t pushed = 0;
    /// The last mass refused, so it is logged once.
    float rejectedMass = 0.0f;
};

}  // namespace platform
