#include "app/autopilot_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace app {

namespace {

float Flat(const platform::Vec3& a, const platform::Vec3& b) {
    return glm::length(platform::Vec2(a.x - b.x, a.z - b.z));
}

/// A tile lower than this under the ground is still rising, or down.
constexpr float kBelowGround = -0.2f;
/// Centres up to this share of a tile's width apart are neighbours.
constexpr float kNeighbourSlack = 1.1f;
/// Something solid standing within this share of a tile's width of its centre covers the tile.
constexpr float kCovered = 0.45f;

}  // namespace

bool AutopilotRoute::Plan(const platform::Scene& scene, const platform::Vec3& from,
                          const platform::Vec3& to) {
    Clear();
    centres_.clear();
    widths_.clear();
    scene.FindAll(found_);
    for (const platform::HexPrismCollider* tile : found_) {
        const platform::GameObject& object = tile->Owner();
        if (tile->isTrigger || !tile->Enabled() || !object.ActiveInHierarchy()) continue;
        const platform::Vec3 centre = object.Position();
        if (centre.y < kBelowGround) continue;
        centres_.push_back(centre);
        // From a centre across an edge to the next centre: twice the apothem.
        widths_.push_back(tile->radius * std::sqrt(3.0f) * object.LossyScale().x);
    }
    // What stands solid on a tile (a machine, a deposit, a wall) makes it no way through; loose
    // items and the character, which have bodies of their own, move aside.
    blocked_.assign(centres_.size(), false);
    scene.FindAll(obstacles_);
    for (const platform::Collider* obstacle : obstacles_) {
        const platform::GameObject& object = obstacle->Owner();
        if (obstacle->isTrigger || !obstacle->Enabled() || !object.ActiveInHierarchy() ||
            dynamic_cast<const platform::HexPrismCollider*>(obstacle) ||
            object.GetComponent<platform::RigidBody>() ||
            object.GetComponent<platform::CharacterController>())
            continue;
        const platform::Vec3 at = object.Position();
        for (std::size_t i = 0; i < centres_.size(); ++i)
            if (Flat(centres_[i], at) < kCovered * widths_[i]) blocked_[i] = true;
    }
    const auto nearest = [&](const platform::Vec3& at) {
        int best = -1;
        float distance = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < centres_.size(); ++i)
            if (const float d = Flat(centres_[i], at); d < distance) {
                best = static_cast<int>(i);
                distance = d;
            }
        return best;
    };
    const int start = nearest(from);
    const int goal = nearest(to);
    if (start < 0 || goal < 0 || start == goal) return false;
    const auto goalIndex = static_cast<std::size_t>(goal);

    // Breadth first over the tiles: the fewest tiles to cross.
    cameFrom_.assign(centres_.size(), -1);
    queue_.clear();
    queue_.push_back(start);
    cameFrom_[static_cast<std::size_t>(start)] = start;
    for (std::size_t head = 0; head < queue_.size() && cameFrom_[goal] < 0; ++head) {
        const auto at = static_cast<std::size_t>(queue_[head]);
        for (std::size_t next = 0; next < centres_.size(); ++next) {
            if (cameFrom_[next] >= 0 || (blocked_[next] && next != goalIndex)) continue;
            const float reach = kNeighbourSlack * std::max(widths_[at], widths_[next]);
            if (Flat(centres_[at], centres_[next]) > reach) continue;
            cameFrom_[next] = static_cast<int>(at);
            queue_.push_back(static_cast<int>(next));
        }
    }
    if (cameFrom_[static_cast<std::size_t>(goal)] < 0) return false;
    for (int at = goal; at != start; at = cameFrom_[static_cast<std::size_t>(at)])
        points_.push_back(centres_[static_cast<std::size_t>(at)]);
    std::reverse(points_.begin(), points_.end());
    return true;
}

const platform::Vec3* AutopilotRoute::Next(const platform::Vec3& at) {
    while (next_ < points_.size() && Flat(points_[next_], at) < kReach) ++next_;
    return next_ < points_.size() ? &points_[next_] : nullptr;
}

float AutopilotRoute::Length(const platform::Vec3& from) const {
    float length = 0.0f;
    platform::Vec3 at = from;
    for (std::size_t i = next_; i < points_.size(); ++i) {
        length += Flat(at, points_[i]);
        at = points_[i];
    }
    return length;
}

}  // namespace app
