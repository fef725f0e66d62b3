// Inside the physics world: checking collider shapes and building their Bullet shapes. Only the
// physics sources include this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/physics/collider.h"

namespace platform {

class Component;
class CharacterController;
struct PhysicsEntry;

namespace physics_detail {

/// Why `shape` cannot be built, or an empty string when it can.
std::string ShapeProblem(const ColliderShape& shape);
/// Throws std::invalid_argument naming `component` when `shape` cannot be built.
void CheckShape(const ColliderShape& shape, const Component& component);
/// Whether a changed `shape` of `component` can be built. When it cannot, logs why once and
/// records it in `recorded`, so the same shape is not logged again and the old one stays built.
bool Acceptable(const ColliderShape& shape, ColliderShape& recorded, const Component& component);

/// The capsule a character controller's fields describe.
ColliderShape ControllerShape(const CharacterController& controller);

/// The Bullet shape for `shape` under `scale` (absolute values), centred on its own origin.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, const Vec3& scale);
/// Builds the Bullet shape of `entry` from its recorded shapes and scale: a body's parts become
/// one shape (a compound when there are several or one off centre, an empty shape when none).
void BuildShapes(PhysicsEntry& entry);

}  // namespace physics_detail
}  // namespace platform
