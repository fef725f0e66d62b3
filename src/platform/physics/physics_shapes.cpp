#include "platform/physics/physics_shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_entry.h"

namespace platform::physics_detail {

namespace {

/// Collision margin of hexagonal prisms. Bullet grows a hull by its margin for distance
/// queries (rays, sweeps, spheres) but not when it clips faces against boxes, so a thin one keeps
/// both within a millimetre of the stated surface.
constexpr float kHullMargin = 0.001f;
/// Smallest extent a shape is built with: a collider scaled to nothing still has a shape.
constexpr float kMinExtent = 1e-3f;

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
    // The cached bounds were made with the default margin; without this they reach above the
    // top face and every low volume is paired with the tiles under it.
    hull->recalcLocalAabb();
    // Face data lets Bullet clip whole contact faces, so a box lands flat and stays put
    // instead of rocking on the one point a distance query gives.
    hull->initializePolyhedralFeatures();
    return hull;
}

}  // namespace

std::string ShapeProblem(const ColliderShape& shape) {
    if (!Finite(shape.center)) return "centre is not finite";
    if (!Finite(shape.extent)) return "size is not finite";
    if (shape.extent.x < 0.0f || shape.extent.y < 0.0f || shape.extent.z < 0.0f)
        return "size is negative";
    return {};
}

void CheckShape(const ColliderShape& shape, const Component& component) {
    const std::string problem = ShapeProblem(shape);
    if (!problem.empty()) throw std::invalid_argument(DescribePart(component) + ": " + problem);
}

bool Acceptable(const ColliderShape& shape, ColliderShape& recorded, const Component& component) {
    const std::string problem = ShapeProblem(shape);
    if (problem.empty()) return true;
    Log::Error(DescribePart(component) + ": " + problem +
               "; the collider keeps its previous shape");
    recorded = shape;
    return false;
}

ColliderShape ControllerShape(const CharacterController& controller) {
    return {ShapeKind::Capsule, controller.center,
            Vec3(controller.radius, controller.height, 0.0f)};
}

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

std::shared_ptr<btCollisionShape> ShapeCache::Get(const ColliderShape& shape, const Vec3& scale) {
    const Vec3& e = shape.extent;
    const Key key{shape.kind, {e.x, e.y, e.z, scale.x, scale.y, scale.z}};
    std::weak_ptr<btCollisionShape>& held = shapes_[key];
    if (std::shared_ptr<btCollisionShape> built = held.lock()) return built;
    std::shared_ptr<btCollisionShape> built = BuildShape(shape, scale);
    held = built;
    if (shapes_.size() >= sweepAt_) {
        std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
        sweepAt_ = std::max<std::size_t>(64, 2 * shapes_.size());
    }
    return built;
}

void BuildShapes(PhysicsEntry& entry, ShapeCache& cache) {
    entry.childShapes.clear();
    if (entry.role != Role::Body) {
        entry.btShape = cache.Get(entry.shape, entry.scale);
        return;
    }
    if (entry.partShapes.empty()) {
        entry.btShape = std::make_unique<btEmptyShape>();
        return;
    }
    if (entry.partShapes.size() == 1 && entry.partShapes[0].center == Vec3(0.0f)) {
        entry.btShape = cache.Get(entry.partShapes[0], entry.scale);
        return;
    }
    auto compound =
        std::make_unique<btCompoundShape>(false, static_cast<int>(entry.partShapes.size()));
    for (const ColliderShape& part : entry.partShapes) {
        entry.childShapes.push_back(cache.Get(part, entry.scale));
        btTransform local(btQuaternion::getIdentity(), ToBullet(part.center * entry.scale));
        compound->addChildShape(local, entry.childShapes.back().get());
    }
    entry.btShape = std::move(compound);
}

}  // namespace platform::physics_detail
