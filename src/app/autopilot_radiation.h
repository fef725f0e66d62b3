// What the autopilot sees of the danger: the radiation bar, the safe areas drawn on the map and
// the character lying dead, and when that tells it to walk back and rest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/scene/scene.h"

namespace app {

/// The autopilot's eyes on the radiation. It reads what a player sees: the bar's value and its
/// maximum as the screen shows them, whether the bar rises or falls, where the safe areas'
/// volumes lie, and the character collapsing and standing up again. From the rise it has seen
/// it judges when the walk back to the nearest safe area would take too long to wait any longer.
class AutopilotRadiation {
public:
    /// What the autopilot should do about the radiation.
    enum class Advice {
        /// Nothing: go on with the errand.
        CarryOn,
        /// Walk back to Haven() now.
        Retreat,
        /// Stand in the safe area until the bar has drained.
        Rest,
    };

    /// Looks at the bar and at the character standing at `at` (its object `character`), at
    /// game time `now`; calls `say` with a line when the autopilot retreats, rests enough, sees
    /// the character die or stand again.
    void Observe(const platform::Scene& scene, const platform::GameObject& character,
                 const platform::Vec3& at, double now,
                 const std::function<void(const std::string&)>& say);
    /// What to do, as of the last look.
    Advice Current() const { return advice_; }
    /// The safe area's volume to walk to while retreating; null when none is known.
    platform::GameObject* Haven() const { return haven_.Get(); }
    /// Deaths seen so far.
    int Deaths() const { return deaths_; }
    /// Forgets what was seen (the scene is being replaced).
    void Forget();

    /// Walking speed the autopilot plans with, in units per second.
    static constexpr float kWalkSpeed = 3.5f;
    /// The walk back is planned this much longer than the straight line takes, plus a margin.
    static constexpr float kWalkAllowance = 1.5f;
    static constexpr float kMarginSeconds = 1.5f;
    /// The share of the maximum the autopilot retreats to stay below.
    static constexpr float kRetreatShare = 0.9f;
    /// The share of the maximum below which the bar counts as drained.
    static constexpr float kDrainedShare = 0.02f;

private:
    struct Volume {
        platform::Ref<platform::GameObject> object;
        /// Distance from the centre to the volume's nearest side, on the ground.
        float apothem = 0.0f;
    };

    /// Finds the safe areas' volumes, once per scene.
    void FindHavens(const platform::Scene& scene);
    /// The nearest safe volume to `at` and the distance to its edge.
    const Volume* Nearest(const platform::Vec3& at, float& edge) const;

    std::vector<Volume> havens_;
    bool searched_ = false;
    platform::Ref<platform::GameObject> haven_;
    Advice advice_ = Advice::CarryOn;
    float lastRadiation_ = 0.0f;
    double lastTime_ = -1.0;
    /// The rise per second last seen.
    float rate_ = 0.0f;
    bool dead_ = false;
    int deaths_ = 0;
};

}  // namespace app
