// Inside the physics world: checking collider shapes and building their Bullet shapes. Only the
// physics sources include this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>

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
/// The Bullet shapes of one world by what they are built from, so identical colliders share one
/// shape instead of each building its own (a hull's faces are dear to compute). Bullet shapes
/// are not changed once built, so sharing them is safe; a shape lives while an entry uses it.
class ShapeCache {
public:
    /// The shape for `shape` under `scale`: the one already built for the same kind, size and
    /// scale if any entry still uses it, else a new one.
    std::shared_ptr<btCollisionShape> Get(const ColliderShape& shape, const Vec3& scale);

private:
    /// Kind, then size and scale; the centre places a shape and does not change it.
    using Key = std::pair<ShapeKind, std::array<float, 6>>;

    std::map<Key, std::weak_ptr<btCollisionShape>> shapes_;
    /// Size at which shapes no entry uses any longer are dropped from the map.
    std::size_t sweepAt_ = 64;
};

/// Builds the Bullet shape of `entry` from its recorded shapes and scale, taking plain shapes
/// from `cache`: a body's parts become one shape (a compound when there are several or one off
/// centre, an empty shape when none).
void BuildShapes(PhysicsEntry& entry, ShapeCache& cache);

}  // namespace physics_detail
}  // namespace platform
