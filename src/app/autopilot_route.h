// The way round what blocks a straight walk: from tile to tile over the standing map, as a
// player finds it by looking at the ground.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/scene.h"

namespace platform {
class Collider;
class HexPrismCollider;
}  // namespace platform

namespace app {

/// A route over the map's standing hexagon tiles. The tiles are the solid hexagon prisms that
/// are shown and stand at the ground's height (a segment still down or rising is no way); two
/// tiles whose centres lie one tile's width apart share an edge and are walked between. A tile
/// with something solid and fixed near its middle (a machine, a deposit) is gone round, unless
/// it is where the route ends.
class AutopilotRoute {
public:
    /// Plans the route from the tile nearest `from` to the tile nearest `to`, through the tiles'
    /// centres; false, with no route, when no tiles join the two or they are the same tile.
    bool Plan(const platform::Scene& scene, const platform::Vec3& from, const platform::Vec3& to);
    /// The next centre to walk to from `at`, passing those already within reach; null once the
    /// route is walked (or none is planned).
    const platform::Vec3* Next(const platform::Vec3& at);
    /// The length of the route from `from` on, along its centres.
    float Length(const platform::Vec3& from) const;
    /// Forgets the route.
    void Clear() {
        points_.clear();
        next_ = 0;
    }

    /// Within this of a centre on the ground, the walk goes on to the next one: on the tile, if
    /// not at its middle, where a deposit or a machine may stand.
    static constexpr float kReach = 1.3f;

private:
    // Kept from plan to plan, so that planning allocates nothing once they have grown.
    std::vector<platform::HexPrismCollider*> found_;
    std::vector<platform::Vec3> centres_;
    std::vector<float> widths_;
    std::vector<platform::Collider*> obstacles_;
    std::vector<bool> blocked_;
    std::vector<int> cameFrom_;
    std::vector<int> queue_;
    std::vector<platform::Vec3> points_;
    std::size_t next_ = 0;
};

}  // namespace app
