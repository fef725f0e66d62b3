// The autopilot: plays the game through the joystick, the way a player does.
#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/autopilot_arrow.h"
#include "app/autopilot_gates.h"
#include "app/autopilot_milestones.h"
#include "app/autopilot_radiation.h"
#include "app/autopilot_route.h"
#include "app/autopilot_shop.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/engine.h"
#include "platform/input/input.h"

class MoneyComponent;
class RefineryComponent;
class Resource;
class ResourceComponent;
class SqueezerComponent;
class UnlockGexComponent;

namespace app {

/// Plays a run by steering the floating joystick with synthetic pointer presses. It looks at the
/// scene only as a player looks at the screen: where the character, the deposits, the loose
/// items, the machines and the coins stand, their tags, whether they are shown, and the capacity
/// the game gives the cube stack; it never calls a game system or changes game state. Each
/// milestone of the cycle is printed as one line.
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

    /// The milestones printed so far, as the run report lists them.
    const AutopilotMilestones& Milestones() const { return milestones_; }

private:
    /// What the autopilot is doing.
    enum class Goal {
        Idle,
        Scan,
        Mine,
        Collect,
        Refine,
        PickCube,
        Squeeze,
        Coins,
        Leave,
        Gate,
        Retreat,
        Shop
    };

    /// What is seen of the scene this decision.
    struct View;

    // Looking ------------------------------------------------------------------------------------

    /// Sees where the character stands and what it carries.
    void ObserveCharacter(View& view) const;
    /// Sees the money, the deposits, loose items, machines and coins.
    void ObserveWorld(View& view) const;
    /// Sees the deposits, sorted into those to mine and those to scan.
    void ObserveDeposits(View& view) const;
    /// Sees the loose resources and the cubes lying free.
    void ObserveItems(View& view) const;

    // Milestones ---------------------------------------------------------------------------------

    /// Prints what changed since the last report.
    void Report(const View& view);
    /// Prints that `deposit` was scanned or mined, once per cycle of it.
    void ReportDeposit(ResourceComponent& deposit);
    /// Prints cubes picked and loads delivered to the machines.
    void ReportCarrying(const View& view);
    /// Prints coins pressed and collected.
    void ReportCoins(const View& view);
    /// Prints one milestone.
    void Say(const std::string& line);
    /// Prints what the arrow shows, the tutorial's end, purchases and worlds entered.
    void ReportProgress();

    // Deciding -----------------------------------------------------------------------------------

    /// Looks at the whole scene, reports and picks the goal; once per decision interval.
    void Reconsider(View& view, double now);
    /// Picks the goal: back to a safe area when the radiation says so, else coins first, then
    /// cubes, the squeezer, loose resources while the backpack has room, the refinery, a scanned
    /// deposit, a deposit to scan.
    void Decide(const View& view, double now);
    /// Whether the current goal must be finished first: a strike under way, or the walk out of a
    /// drop zone.
    bool Busy(const View& view) const;
    /// Makes `goal` at `target` the current one, starting afresh unless it already is.
    void Choose(Goal goal, platform::GameObject* target, const View& view, double now);
    /// The object of `objects` nearest to `at` that is not banned, or null.
    platform::GameObject* Nearest(const std::vector<platform::GameObject*>& objects,
                                  const platform::Vec3& at) const;
    /// What the arrow shows, among the things the autopilot knows how to go for.
    platform::GameObject* ArrowShows(const View& view);
    /// Goes where the arrow leads, as a new player does; false when it leads nowhere the
    /// autopilot can act on and the tutorial is over.
    bool FollowArrow(const View& view, double now);
    /// Goes to the upgrade area when the money covers the upgrade wanted next.
    bool GoShopping(const View& view, double now);
    /// The most a gate may cost to be paid now: the money, but no more than twice the price of
    /// the upgrade wanted next, so that upgrades are not starved by dear gates; nothing before
    /// the first gate is paid, which the arrow leads to.
    int GateBudget(const View& view) const;
    /// Standing in the upgrade area: presses the wanted upgrade's button while the money covers
    /// it, then walks out.
    void Shop(const View& view, double now);
    /// Closes the upgrade menu when the character passed through the upgrade area on its way
    /// elsewhere: the open menu covers where the joystick takes presses.
    void CloseStrayMenu();
    /// Whether the stored record says the tutorial is completed.
    static bool TutorialCompleted();
    /// Whether `target` was given up on a short while ago.
    bool Banned(const platform::Object* target) const;
    /// Drops the current goal, leaving its target alone for a while.
    void GiveUp(const std::string& why);
    /// The radiation sends the character back from its errand: an errand it was sent back from
    /// kMaxTurnBacks times in a row without reaching it is left alone for a while, so that a
    /// target too far for the costume does not hold the character walking out and back.
    void TurnBack(double now);

    // Walking ------------------------------------------------------------------------------------

    /// Walks towards the current goal's spot, or stands there.
    void Pursue(const View& view, double now);
    /// How close to its spot the current goal is reached.
    float StopDistance() const;
    /// Whether the character stands where the goal needs it: at the spot, pressed against the
    /// deposit, or there already.
    bool Reached(const View& view, const platform::Vec3& spot, double now) const;
    /// Stands still at the goal; a drop zone that took the load is left again.
    void Arrive(const View& view, const platform::GameObject* target, double now);
    /// Makes walking out of the drop zone `zone` the goal, so the next visit counts.
    void LeaveDropZone(const View& view, const platform::GameObject& zone, double now);
    /// Watches the way to `spot`: a character that makes no headway steps aside, and gives the
    /// goal up after kMaxDetours side steps. False when the goal was given up.
    bool MakeHeadway(const View& view, const platform::Vec3& spot, double now);
    /// The way to `spot` stays blocked after the side steps (a segment still down between the
    /// two, its walls in the way): plans a route over the standing tiles and walks it, once per
    /// goal. False when there is no such route.
    bool GoRound(const View& view, const platform::Vec3& spot, double now);
    /// Starts a side step around what stands between the character and `spot`, left then right.
    void StepAside(const View& view, const platform::Vec3& spot, double now);
    /// Drags the joystick from `from` towards `to`.
    void Steer(const platform::Vec3& from, const platform::Vec3& to);
    /// Lets go of the joystick.
    void StandStill();

    platform::Engine& engine_;
    platform::Input& input_;
    std::ostream& out_;
    /// What is seen, kept from frame to frame so that looking allocates nothing once its lists
    /// have grown; emptied at the start of every frame.
    std::unique_ptr<View> view_;
    /// Buffers of the scene queries, kept for the same reason.
    mutable std::vector<Resource*> items_;
    mutable std::vector<MoneyComponent*> coins_;
    mutable std::vector<RefineryComponent*> refineries_;
    mutable std::vector<SqueezerComponent*> squeezers_;

    Goal goal_ = Goal::Idle;
    platform::Ref<platform::GameObject> target_;
    platform::Vec3 leaveTo_{0.0f};
    double goalSince_ = 0.0;
    /// How long the current goal may take: longer the farther its target was when chosen.
    double goalAllowance_ = 0.0;
    /// Whether the character has reached the current goal's spot.
    bool arrived_ = false;
    /// The route round a blockage on the way to the current goal, and whether one is walked.
    AutopilotRoute route_;
    bool routed_ = false;
    /// Side steps taken around obstacles on the way to the current goal, and the one under way.
    int detours_ = 0;
    platform::Vec3 detourTo_{0.0f};
    double detourUntil_ = 0.0;
    double nextDecision_ = 0.0;
    platform::Vec3 progressFrom_{0.0f};
    double progressSince_ = 0.0;
    std::unordered_map<const platform::Object*, double> banned_;
    /// The errand the radiation last sent the character back from, and how many times in a row.
    platform::Ref<platform::GameObject> turnedBackFrom_;
    int turnedBack_ = 0;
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
    /// The radiation bar and the safe areas as seen at the last decision.
    AutopilotRadiation radiation_;
    /// The guiding arrow and the upgrade shop as seen at the last decision.
    AutopilotArrow arrow_;
    AutopilotShop shop_;
    /// What the arrow might show, kept so that listing it allocates nothing once grown.
    std::vector<platform::GameObject*> guideCandidates_;
    std::vector<UnlockGexComponent*> gatesFound_;
    /// What the arrow shows at this decision, and what it showed at the last report.
    platform::Ref<platform::GameObject> shown_;
    platform::Ref<platform::GameObject> lastShown_;
    /// When the next button press in the upgrade menu may come.
    double nextPress_ = 0.0;
    // What was seen of the record at the last report, to tell progress.
    bool seenRecord_ = false;
    bool lastTutorialCompleted_ = false;
    std::array<int, 3> lastLevels_{};
    int lastWorld_ = 0;
    AutopilotMilestones milestones_;
};

}  // namespace app
