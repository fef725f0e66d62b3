// What the autopilot sees of the tutorial's guiding arrow: where it hovers and where it points.
#pragma once

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/scene/scene.h"

namespace app {

/// The autopilot's eyes on the guiding arrow. Like a new player it reads only the arrow's place
/// and heading: hovering over something other than the character, the arrow shows that thing;
/// hovering over the character, it shows what lies in the direction it points.
class AutopilotArrow {
public:
    /// Looks at the arrow of `scene`: shown or not, where it is and where it points.
    void Observe(const platform::Scene& scene);

    /// Whether an arrow is shown.
    bool Shown() const { return shown_; }

    /// The object of `candidates` the arrow shows to a character standing at `at`: the one right
    /// beneath it when it hovers over something else, else the one lying most nearly in its
    /// heading (within kPointingDegrees); null when the arrow is hidden or shows none of them.
    platform::GameObject* Shows(const std::vector<platform::GameObject*>& candidates,
                                const platform::Vec3& at) const;

    /// How far (on the ground) from the character the arrow may hover and still be over it.
    static constexpr float kOverCharacter = 0.6f;
    /// How far (on the ground) from the arrow a thing beneath it may lie.
    static constexpr float kBeneath = 1.2f;
    /// How far from the arrow's heading a thing it points at may lie, in degrees.
    static constexpr float kPointingDegrees = 25.0f;

private:
    bool shown_ = false;
    platform::Vec3 position_{0.0f};
    platform::Vec3 forward_{0.0f, 0.0f, 1.0f};
};

}  // namespace app
