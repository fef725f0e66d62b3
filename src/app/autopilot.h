// The autopilot: plays the game through the joystick, the way a player does.
#pragma once

#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/autopilot_gates.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace app {

/// One milestone of a run: when, in game seconds, and what.
struct Milestone {
    double t = 0.0;
    std::string what;
};

/// Plays a run by steering the floating joystick with synthetic pointer presses. It looks at the
/// scene only as a player looks at the screen: where the character, the deposits, the loose
/// items, the machines and the coins stand, their tags and whether they are shown; it never calls
/// a game system or changes game state. Each milestone of the cycle is printed as one line.
class Autopilot final : public platform::EngineModule {
public:
    /// Steers through `input` of `engine`, printing milestones to `out`.
    Autopilot(platform::Engine& engine, platform::Input& input, std::ostream& out);
    ~Autopilot() override;
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    /// Looks at the scene and steers for this frame.
    void BeginFrame() override;
    /// The scene is being replaced: forget what was seen.
    void SceneUnloading() override;

    /// The milestones printed so far, in order.
    const std::vector<Milestone>& Milestones() const { return milestones_; }

private:
    /// What the autopilot is doing.
    enum class Goal { Idle, Scan, Mine, Collect, Refine, PickCube, Squeeze, Coins, Leave, Gate };

    /// What is seen of the scene this decision.
    struct View;

    /// Sees where the character stands and what it carries.
    void ObserveCharacter(View& view) const;
    /// Sees the deposits, loose items, machines and coins.
    void ObserveWorld(View& view) const;
    void Decide(const View& view);
    void Report(const View& view);
    void Steer(const platform::Vec3& from, const platform::Vec3& to);
    void StandStill();
    void GiveUp(const std::string& why);
    bool Banned(const platform::Object* target) const;
    void Say(const std::string& line);

    platform::Engine& engine_;
    platform::Input& input_;
    std::ostream& out_;

    Goal goal_ = Goal::Idle;
    platform::Ref<platform::GameObject> target_;
    platform::Vec3 leaveTo_{0.0f};
    double goalSince_ = 0.0;
    /// Whether the character has reached the current goal's spot.
    bool arrived_ = false;
    /// Side steps taken around obstacles on the way to the current goal, and the one under way.
    int detours_ = 0;
    platform::Vec3 detourTo_{0.0f};
    double detourUntil_ = 0.0;
    double nextDecision_ = 0.0;
    platform::Vec3 progressFrom_{0.0f};
    double progressSince_ = 0.0;
    std::unordered_map<const platform::Object*, double> banned_;
    bool pressing_ = false;
    platform::Vec2 pressAt_{0.0f};

    // What was seen at the last report, to tell milestones.
    int lastMoney_ = -1;
    int lastStack_ = 0;
    /// The most the bag and the stack held since they were last empty.
    int lastBagPeak_ = 0;
    int lastStackPeak_ = 0;
    int lastCoins_ = 0;
    std::vector<platform::Ref<platform::GameObject>> scanned_;
    std::vector<platform::Ref<platform::GameObject>> broken_;
    /// The map's gates and segments as seen at the last decision.
    AutopilotGates gates_;
    std::vector<Milestone> milestones_;
};

}  // namespace app
