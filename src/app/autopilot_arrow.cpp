/*
 * Picks, from a list of candidate objects, the one the guiding arrow indicates. Observe stores the
 * arrow's place and heading, and Shows works from that stored look, so it needs a fresh Observe
 * whenever the arrow may have moved. Distances and angles are taken on the ground plane, ignoring
 * height.
 */
#include "app/autopilot_arrow.h"

#include <cmath>
#include <limits>

#include "player/arrow_component.h"

namespace app {

namespace {

platform::Vec2 Ground(const platform::Vec3& v) {
    return platform::Vec2(v.x, v.z);
}

}  // namespace

void AutopilotArrow::Observe(const platform::Scene& scene) {
    const ArrowComponent* arrow = scene.FindFirst<ArrowComponent>();
    shown_ = arrow && arrow->Owner().ActiveInHierarchy();
    if (!shown_) return;
    position_ = arrow->Owner().Position();
    forward_ = arrow->Owner().Forward();
}

platform::GameObject* AutopilotArrow::Shows(const std::vector<platform::GameObject*>& candidates,
                                            const platform::Vec3& at) const {
    if (!shown_) return nullptr;
    platform::GameObject* best = nullptr;
    if (glm::length(Ground(position_) - Ground(at)) > kOverCharacter) {
        // Over an item: the item beneath.
        float nearest = kBeneath;
        for (platform::GameObject* candidate : candidates) {
            const float distance = glm::length(Ground(candidate->Position()) - Ground(position_));
            if (distance < nearest) {
                best = candidate;
                nearest = distance;
            }
        }
        return best;
    }
    // Over the character: what lies ahead along the arrow.
    const platform::Vec2 heading = Ground(forward_);
    // An arrow pointing almost straight up or down has no heading on the ground, and normalizing
    // it would divide by about zero.
    if (glm::length(heading) < 1e-3f) return nullptr;
    const platform::Vec2 ahead = glm::normalize(heading);
    // A larger cosine means a smaller angle: the bound is about 0.906, so a candidate 30 degrees
    // off (0.866) is passed over.
    const float widest = std::cos(glm::radians(kPointingDegrees));
    float straightest = widest;
    for (platform::GameObject* candidate : candidates) {
        const platform::Vec2 to = Ground(candidate->Position()) - Ground(position_);
        const float distance = glm::length(to);
        // A candidate right under the arrow has no direction from it.
        if (distance < 1e-3f) continue;
        const float alignment = glm::dot(to / distance, ahead);
        if (alignment > straightest) {
            best = candidate;
            straightest = alignment;
        }
    }
    return best;
}

}  // namespace app
