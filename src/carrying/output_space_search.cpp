/*
 * Picks a product's position by probing the scene with rays, keeping no record of occupied spots,
 * so a spot is free again once nothing blocks its ray. Find checks its inputs, then scans the
 * sockets layer by layer. Only the overflow flag lasts between calls.
 */
#include "carrying/output_space_search.h"

#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

platform::Vec3 OutputSpaceSearch::Find(
    const platform::Component& owner,
    const std::vector<platform::Ref<platform::GameObject>>& sockets, int maxLayers) {
    const platform::Physics* physics = platform::Physics::Of(owner.GetEngine());
    if (!physics)
        throw std::logic_error(platform::DescribePart(owner) + ": the output search needs physics");
    platform::RequireSetting(owner, maxLayers >= 1, "maxLayers",
                             "must be at least 1, got " + std::to_string(maxLayers));
    // Empty entries are skipped; the first set one also anchors the fallback position.
    const platform::GameObject* first = nullptr;
    for (const auto& socket : sockets)
        if (socket) {
            first = socket.Get();
            break;
        }
    if (!first) throw platform::ScenePartError(owner, "sockets", "has no entry set");

    const platform::Vec3 down = -platform::kUp;
    float height = 0.0f;
    for (int layer = 0; layer < maxLayers; ++layer) {
        height = static_cast<float>(layer) * kLayerHeight;
        for (const auto& socket : sockets) {
            if (!socket) continue;
            const platform::Vec3 point = socket->Position() + platform::kUp * height;
            // Triggers are volumes, not things lying on a spot: the factory's own drop zone
            // and the character's reach must not fill the area.
            const platform::RaycastHit hit = physics->Raycast(point, down, kRayLength);
            // A ray that hits nothing does not count as free. With clearance 0.3 and a socket 0.5
            // above the ground, the bare spot measures 0.5 and is free; under a product 0.4 tall
            // it measures 0.1 and is taken.
            if (hit && hit.distance > clearance_) return point;
        }
    }
    if (!overflowReported_) {
        overflowReported_ = true;
        platform::Log::Error(platform::DescribePart(owner) + ": no free output spot in " +
                             std::to_string(maxLayers) +
                             " layers above its sockets; products go on the top layer searched");
    }
    // Here height is still that of the last layer: 0.8 for maxLayers 3.
    return first->Position() + platform::kUp * height;
}
