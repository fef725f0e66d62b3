// One physics step, in the order physics.h states: sync, simulate, write back, report.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace platform {

using physics_detail::Acceptable;
using physics_detail::FromBullet;
using physics_detail::Role;

void Physics::Step(float seconds) {
    World& w = *world_;
    w.SyncChanged();
    w.world.stepSimulation(seconds, 0, seconds);
    w.WriteBack();
    w.reports.Collect(w.dispatcher);
    w.reports.Compare(w.slots);
    w.reports.Dispatch(w.slots);
}

void Physics::World::ApplyBodyFields(PhysicsEntry& entry) {
    const RigidBody& body = *entry.body;
    bool regroup = body.isKinematic != entry.kinematic;
    entry.kinematic = body.isKinematic;
    if (body.mass != entry.mass) {
        if (std::isfinite(body.mass) && body.mass > 0.0f) {
            entry.mass = body.mass;
            regroup = true;
        } else if (body.mass != rejectedMass) {
            Log::Error(DescribePart(body) + ": mass must be positive, got " +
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

void Physics::World::Sync(PhysicsEntry& entry, bool objectMoved) {
    bool reshape = false;
    switch (entry.role) {
        case Role::Solid:
        case Role::Trigger: {
            if (entry.collider->isTrigger != entry.IsTrigger()) {
                changedRoles.push_back(entry.collider);
                return;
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
                if (shape != entry.partShapes[p] && Acceptable(shape, entry.partShapes[p], part)) {
                    entry.partShapes[p] = shape;
                    reshape = true;
                }
            }
            break;
        }
        case Role::Character: {
            const ColliderShape shape = physics_detail::ControllerShape(*entry.controller);
            if (shape != entry.shape && Acceptable(shape, entry.shape, *entry.controller)) {
                entry.shape = shape;
                reshape = true;
            }
            break;
        }
    }
    if (!objectMoved) {
        if (reshape) Reshape(entry);
        return;
    }
    const Mat4& matrix = entry.owner->WorldMatrix();
    const bool changed = matrix != entry.synced;
    if (changed) {
        const Vec3 scale = ScaleOf(*entry.owner);
        if (scale != entry.scale) {
            entry.scale = scale;
            reshape = true;
        }
    }
    if (reshape) Reshape(entry);
    if (changed) {
        Push(entry, matrix);
        ++pushed;
    }
}

void Physics::World::SyncChanged() {
    pushed = 0;
    // Entries that moved are read whole; the watched ones that did not, for their fields only.
    syncing.swap(moved);
    // The two lists take turns: both keep the room of the longest, so a step that moves as
    // many entries as the longest before allocates nothing, whichever list it fills.
    moved.reserve(syncing.capacity());
    // In the order of the entries, as a walk over all of them would go: the order of the
    // moves into Bullet shapes the order of its pairs, and so the simulation's outcome.
    std::sort(syncing.begin(), syncing.end(), [](const PhysicsEntry* a, const PhysicsEntry* b) {
        return a->liveIndex < b->liveIndex;
    });
    // Reading them moves no object, so none is queued again meanwhile.
    for (PhysicsEntry* entry : syncing) Sync(*entry, true);
    for (PhysicsEntry* entry : watched)
        if (!entry->queued) Sync(*entry, false);
    for (PhysicsEntry* entry : syncing) entry->queued = false;
    syncing.clear();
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

void Physics::World::WriteBack() {
    for (PhysicsEntry* entry : slots.Entries()) {
        if (!entry->IsDynamic() || !entry->object->isActive()) continue;
        const btTransform& transform = entry->object->getWorldTransform();
        entry->owner->SetPositionAndRotation(FromBullet(transform.getOrigin()),
                                             FromBullet(transform.getRotation()));
        entry->synced = entry->owner->WorldMatrix();
    }
}

}  // namespace platform
