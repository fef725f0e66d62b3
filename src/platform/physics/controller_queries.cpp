// The queries a character controller moves by: its capsule kept in step with its fields, sweeps
// against the solids around it and the push out of what it overlaps.
#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/physics_world.h"

namespace platform {

using physics_detail::EntryOf;
using physics_detail::FromBullet;
using physics_detail::ToBullet;

namespace {

/// Whether a controller's queries see `entry`: solids that do not move with it.
bool ControllerSees(const PhysicsEntry* entry, const Component* rig) {
    // Comparing rigs leaves out the controller's own capsule and the colliders carried along with
    // it, which would otherwise block its sweeps from the start.
    return entry && !entry->IsTrigger() && entry->rig != rig;
}

/// Capsule sweep for controllers: nearest solid ahead, ignoring surfaces the move leaves.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    // The two points must differ, since the direction is normalised; SweepController returns early
    // for a shorter sweep.
    SweepCallback(const btVector3& from, const btVector3& to, const Component* rig)
        : ClosestConvexResultCallback(from, to), rig_(rig), direction_((to - from).normalized()) {}
    // Replaces Bullet's test of collision groups and masks, so the entry alone decides.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ControllerSees(EntryOf(proxy), rig_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        // Bullet gives the normal in world space or in the space of the object hit, and the
        // direction is in world space. For a move along +X, a floor normal of (0, 1, 0) gives a
        // product of 0 and is passed over, while a wall normal of (-1, 0, 0) gives -1 and counts.
        // A hit passed over leaves the closest fraction alone, so a solid farther on is still
        // found.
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
        // Overlap is a negative distance. As the search starts at 0, shapes that are merely close
        // leave the push at zero.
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

// Brings the capsule up to date with the controller's fields and the object's scale, and returns
// its centre in world space, from which Move starts. The shape is rebuilt only when one of them
// changed.
Vec3 Physics::SyncController(CharacterController& controller) {
    World& w = *world_;
    PhysicsEntry& entry = *controller.entry_;
    const ColliderShape shape = physics_detail::ControllerShape(controller);
    // A changed shape that is not acceptable leaves the last good one in use, and the next move
    // tests the fields again.
    bool reshape =
        shape != entry.shape && physics_detail::Acceptable(shape, entry.shape, controller);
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

// Sweeps the controller's own shape without moving its collision object. Both ends have no
// rotation, so the capsule stays upright however the object is turned.
Physics::SweepHit Physics::SweepController(const CharacterController& controller, const Vec3& from,
                                           const Vec3& to) const {
    const PhysicsEntry& entry = *controller.entry_;
    SweepHit result;
    if (glm::length(to - from) < 1e-7f) return result;
    const btTransform start(btQuaternion::getIdentity(), ToBullet(from));
    const btTransform end(btQuaternion::getIdentity(), ToBullet(to));
    SweepCallback callback(start.getOrigin(), end.getOrigin(), &controller);
    // The cast relies on a controller's shape being a single convex one, never a compound.
    world_->world.convexSweepTest(static_cast<const btConvexShape*>(entry.btShape.get()), start,
                                  end, callback);
    if (!callback.hasHit()) return result;
    result.hit = true;
    // The part of the way covered before the hit: 0.25 on a sweep of 2 units means 0.5 units,
    // which is how Slide turns it back into a distance.
    result.fraction = callback.m_closestHitFraction;
    result.normal = FromBullet(callback.m_hitNormalWorld.normalized());
    result.point = FromBullet(callback.m_hitPointWorld);
    return result;
}

Vec3 Physics::ControllerPenetration(const CharacterController& controller, const Vec3& at) {
    PhysicsEntry& entry = *controller.entry_;
    // The contact test works from the object's own transform, so the object is put at the tried
    // position. It stays there until ControllerMoved places it for good.
    entry.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(at)));
    PenetrationCallback callback(entry.object.get(), &controller);
    world_->world.contactTest(entry.object.get(), callback);
    // The depth is negative, hence the sign: -0.1 with a normal of (0, 1, 0) gives a push of 0.1
    // upwards. Only the deepest overlap is resolved, so Move asks again after each push; without
    // an overlap the result is zero and its loop ends.
    return FromBullet(callback.push * -callback.deepest);
}

// Has to follow the change of the owner's position in Move, because the transform is taken from
// the owner's world matrix.
void Physics::ControllerMoved(CharacterController& controller) {
    PhysicsEntry& entry = *controller.entry_;
    const Mat4& matrix = entry.owner->WorldMatrix();
    entry.object->setWorldTransform(World::TransformOf(entry, matrix));
    // Refreshes the bounds in the broadphase at once, so queries made before the next step find
    // the capsule at its new place.
    world_->world.updateSingleAabb(entry.object.get());
    entry.synced = matrix;
}

}  // namespace platform
