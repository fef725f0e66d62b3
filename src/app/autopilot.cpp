#include "app/autopilot.h"
#include "app/autopilot_view.h"

#include <algorithm>
#include <iomanip>
#include <limits>
#include <ostream>

#include "carrying/bag_component.h"
#include "carrying/money_component.h"
#include "carrying/player_bag_system.h"
#include "carrying/player_stack_component.h"
#include "carrying/refinery_component.h"
#include "carrying/squeezer_component.h"
#include "data/game_data.h"
#include "data/player_data.h"
#include "deposits/resource.h"
#include "deposits/resource_component.h"
#include "framework/bootstrap.h"
#include "player/player_component.h"
#include "player/player_loading_system.h"
#include "player/trigger_listener_component.h"

namespace app {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

namespace {

/// How often the autopilot looks at the scene and picks a goal, in game seconds.
constexpr double kDecisionInterval = 0.1;
/// Distance (horizontal) at which a deposit is in the scanner's beam when facing it.
constexpr float kScanDistance = 2.0f;
/// Distance at which the character stands to mine: touching the deposit's capsule.
constexpr float kMineDistance = 1.3f;
/// Distance at which a goal's spot counts as reached.
constexpr float kReachDistance = 0.35f;
/// A goal that brings the character no closer than this over `kStuckSeconds` is given up.
constexpr float kStuckProgress = 0.25f;
constexpr double kStuckSeconds = 1.5;
/// How long a goal may take at most beyond the walk to its target, and how long a given-up
/// target is left alone (a deposit that would not scan is one the scanner does not take yet: try
/// it much later).
constexpr double kGoalTimeout = 20.0;
constexpr double kBanSeconds = 20.0;
constexpr double kScanBanSeconds = 90.0;
/// Retreats from one errand before it is left alone for a while: its way is too long for the
/// costume from where the character drains.
constexpr int kMaxTurnBacks = 3;
/// Side steps tried around an obstacle before a goal is given up, and their length.
constexpr int kMaxDetours = 4;
constexpr float kDetourDistance = 2.0f;
constexpr double kDetourSeconds = 0.8;
/// A character held back this close to a deposit for this long stands at its rim.
constexpr float kAgainstDistance = 3.0f;
constexpr double kPressedSeconds = 0.4;
/// Within this of a machine's drop zone, a load that empties was delivered to it.
constexpr float kNearMachine = 4.0f;
/// How far to walk out of a machine's drop zone after a delivery.
constexpr float kLeaveDistance = 3.5f;

float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

/// How a goal is named in the printed lines.
const char* GoalName(int goal) {
    static const char* const names[] = {"wait",
                                        "scan",
                                        "mine",
                                        "collect resources",
                                        "deliver to the refinery",
                                        "pick up cubes",
                                        "deliver to the squeezer",
                                        "collect coins",
                                        "leave",
                                        "pay at a gate",
                                        "retreat to a safe area",
                                        "buy upgrades"};
    return names[goal];
}

/// Where a machine takes its load: the object of its own trigger, else the machine itself.
/// The machine of `machines` nearest to `at`; null when there is none.
template <typename Machine>
platform::Component* NearestMachine(const std::vector<Machine*>& machines, const Vec3& at) {
    platform::Component* best = nullptr;
    for (Machine* machine : machines)
        if (!best || Flat(machine->Owner().Position(), at) < Flat(best->Owner().Position(), at))
            best = machine;
    return best;
}

GameObject* DropZone(platform::Component* machine) {
    if (!machine) return nullptr;
    TriggerListenerComponent* zone =
        machine->Owner().GetComponentInChildren<TriggerListenerComponent>();
    return zone ? &zone->Owner() : &machine->Owner();
}

/// Whether `list` holds `object`.
bool Holds(const std::vector<platform::Ref<GameObject>>& list, const GameObject& object) {
    return std::find(list.begin(), list.end(), &object) != list.end();
}

}  // namespace

Autopilot::Autopilot(platform::Engine& engine, platform::Input& input, std::ostream& out)
    : engine_(engine), input_(input), out_(out), view_(std::make_unique<View>()) {
    engine_.AddModule(*this);
}

Autopilot::~Autopilot() {
    engine_.RemoveModule(*this);
}

void Autopilot::SceneUnloading() {
    StandStill();
    goal_ = Goal::Idle;
    target_ = nullptr;
    banned_.clear();
    turnedBackFrom_ = nullptr;
    turnedBack_ = 0;
    scanned_.clear();
    broken_.clear();
    gates_ = AutopilotGates();
    radiation_.Forget();
    arrow_ = AutopilotArrow();
    shop_ = AutopilotShop();
    shown_ = nullptr;
}

void Autopilot::BeginFrame() {
    const double now = engine_.GetTime().time;
    // The character is watched every frame; the rest of the scene at each decision.
    View& view = *view_;
    view.Clear();
    ObserveCharacter(view);
    if (!view.player) {
        StandStill();
        return;
    }
    if (now >= nextDecision_) Reconsider(view, now);
    Pursue(view, now);
}

// Looking ----------------------------------------------------------------------------------------

void Autopilot::ObserveCharacter(View& view) const {
    view.player = engine_.GetScene().FindWithTag(PlayerLoadingSystem::kPlayerTag);
    if (!view.player) return;
    view.rig = view.player->GetComponent<PlayerComponent>();
    view.at = view.player->Position();
    if (view.rig) {
        if (BagComponent* bag = view.rig->Bag()) view.bag = static_cast<int>(bag->objects().size());
        if (PlayerStackComponent* stack = view.rig->Stack())
            view.stack = static_cast<int>(stack->objects().size());
    }
}

void Autopilot::ObserveWorld(View& view) const {
    platform::Scene& scene = engine_.GetScene();
    // The money counter on the screen.
    if (auto* bootstrap = Vennor::Bootstrap::Instance(); bootstrap && bootstrap->PlayerData()) {
        view.money = bootstrap->PlayerData()->Money();
        // The backpack's counter: what it holds against what it takes.
        if (bootstrap->GameData())
            view.bagRoom = std::max(
                0, bootstrap->GameData()->MaxStorage() - bootstrap->PlayerData()->Storage());
    }
    if (const auto* bagSystem = scene.FindFirst<PlayerBagSystem>())
        view.stackCapacity = bagSystem->maxCubeVolume;
    ObserveDeposits(view);
    ObserveItems(view);
    scene.FindAll(coins_);
    for (MoneyComponent* coin : coins_) view.coins.push_back(&coin->Owner());
    // A world may have machines of its own: the nearest ones serve.
    scene.FindAll(refineries_);
    scene.FindAll(squeezers_);
    view.refinery = DropZone(NearestMachine(refineries_, view.at));
    view.squeezer = DropZone(NearestMachine(squeezers_, view.at));
}

void Autopilot::ObserveDeposits(View& view) const {
    engine_.GetScene().FindAll(view.deposits);
    for (ResourceComponent* deposit : view.deposits) {
        if (deposit->IsDestroy()) continue;
        GameObject& object = deposit->Owner();
        (object.CompareTag(ResourceComponent::kMineTag) ? view.minable : view.scannable)
            .push_back(&object);
    }
}

void Autopilot::ObserveItems(View& view) const {
    engine_.GetScene().FindAll(items_);
    for (Resource* item : items_) {
        GameObject& object = item->Owner();
        if (object.CompareTag(PlayerBagSystem::kCubeTag)) {
            // A cube lying in the world stands free; one on the stack hangs under the character,
            // and one inside a machine is hidden.
            if (object.Parent() == nullptr) view.cubes.push_back(&object);
        } else if (item->Collectable()) {
            view.loose.push_back(&object);
        }
    }
}

// Milestones -------------------------------------------------------------------------------------

void Autopilot::Report(const View& view) {
    for (ResourceComponent* deposit : view.deposits) ReportDeposit(*deposit);
    ReportCarrying(view);
    ReportCoins(view);
    gates_.Report([this](const std::string& line) { Say(line); });
    ReportProgress();
}

void Autopilot::ReportDeposit(ResourceComponent& deposit) {
    GameObject& object = deposit.Owner();
    const bool scannedTag = object.CompareTag(ResourceComponent::kMineTag);
    if (scannedTag && !deposit.IsDestroy() && !Holds(scanned_, object)) {
        scanned_.emplace_back(&object);
        Say("scanned " + object.Name());
    }
    const bool isBroken = Holds(broken_, object);
    if (deposit.IsDestroy() && !isBroken) {
        broken_.emplace_back(&object);
        std::erase(scanned_, platform::Ref<GameObject>(&object));
        Say("mined " + object.Name());
    }
    // Re-formed and not scanned again yet: its next cycle is reported afresh.
    if (!deposit.IsDestroy() && isBroken && !scannedTag)
        std::erase(broken_, platform::Ref<GameObject>(&object));
}

void Autopilot::ReportCarrying(const View& view) {
    if (view.stack > lastStack_)
        Say("cube picked (" + std::to_string(view.stack) + " on the stack)");
    // A load that empties beside a machine went into it.
    auto near = [&](const GameObject* machine) {
        return machine && Flat(machine->Position(), view.at) < kNearMachine;
    };
    if (view.bag == 0 && lastBagPeak_ > 0 && near(view.refinery))
        Say("delivered " + std::to_string(lastBagPeak_) + " resources to the refinery");
    if (view.stack == 0 && lastStackPeak_ > 0 && near(view.squeezer))
        Say("delivered " + std::to_string(lastStackPeak_) + " cubes to the squeezer");
    lastBagPeak_ = view.bag == 0 ? 0 : std::max(lastBagPeak_, view.bag);
    lastStackPeak_ = view.stack == 0 ? 0 : std::max(lastStackPeak_, view.stack);
    lastStack_ = view.stack;
}

void Autopilot::ReportCoins(const View& view) {
    const int coins = static_cast<int>(view.coins.size());
    if (coins > lastCoins_) Say("pressed: " + std::to_string(coins - lastCoins_) + " new coins");
    if (lastMoney_ >= 0 && view.money > lastMoney_)
        Say("coins collected: money " + std::to_string(view.money));
    lastCoins_ = coins;
    lastMoney_ = view.money;
}

void Autopilot::Say(const std::string& line) {
    const double now = engine_.GetTime().time;
    out_ << "autopilot: " << std::fixed << std::setprecision(1) << now << " s: " << line
         << std::defaultfloat << std::endl;
    milestones_.Add(now, line);
}

// Deciding ---------------------------------------------------------------------------------------

void Autopilot::Reconsider(View& view, double now) {
    nextDecision_ = now + kDecisionInterval;
    ObserveWorld(view);
    gates_.Observe(engine_.GetScene());
    radiation_.Observe(engine_.GetScene(), *view.player, view.at, now,
                       [this](const std::string& line) { Say(line); });
    arrow_.Observe(engine_.GetScene());
    shop_.Observe(engine_.GetScene());
    CloseStrayMenu();
    shown_ = ArrowShows(view);
    Report(view);
    const Goal before = goal_;
    Decide(view, now);
    if (goal_ != before && goal_ != Goal::Idle)
        out_ << "autopilot: going to " << GoalName(static_cast<int>(goal_)) << std::endl;
}

void Autopilot::Decide(const View& view, double now) {
    // The radiation comes before any errand, even a strike under way.
    switch (radiation_.Current()) {
        case AutopilotRadiation::Advice::Retreat:
            if (goal_ != Goal::Retreat) TurnBack(now);
            return Choose(Goal::Retreat, radiation_.Haven(), view, now);
        case AutopilotRadiation::Advice::Rest:
            return Choose(Goal::Idle, nullptr, view, now);
        case AutopilotRadiation::Advice::CarryOn:
            break;
    }
    if (Busy(view)) return;
    if (GameObject* coin = Nearest(view.coins, view.at))
        return Choose(Goal::Coins, coin, view, now);
    if (FollowArrow(view, now)) return;
    // Nobody walks on while a segment rises; then an upgrade, then a gate the money covers.
    if (gates_.Rising()) return Choose(Goal::Idle, nullptr, view, now);
    if (GoShopping(view, now)) return;
    // A gate given up on (no way there from here) is left alone while its ban lasts.
    if (GameObject* gate = gates_.Affordable(GateBudget(view), view.at); gate && !Banned(gate))
        return Choose(Goal::Gate, gate, view, now);
    if (view.stack < view.stackCapacity)
        if (GameObject* cube = Nearest(view.cubes, view.at))
            return Choose(Goal::PickCube, cube, view, now);
    if (view.stack > 0 && view.squeezer) return Choose(Goal::Squeeze, view.squeezer, view, now);
    // Loose items are worth walking to only while the backpack takes them.
    if (view.bagRoom > 0)
        if (GameObject* item = Nearest(view.loose, view.at))
            return Choose(Goal::Collect, item, view, now);
    if (view.bag > 0 && view.refinery) return Choose(Goal::Refine, view.refinery, view, now);
    if (GameObject* deposit = Nearest(view.minable, view.at))
        return Choose(Goal::Mine, deposit, view, now);
    if (GameObject* deposit = Nearest(view.scannable, view.at))
        return Choose(Goal::Scan, deposit, view, now);
    Choose(Goal::Idle, nullptr, view, now);
}

bool Autopilot::Busy(const View& view) const {
    // A strike needs the character standing still until the deposit breaks.
    if (goal_ == Goal::Mine && arrived_ && target_ &&
        target_->CompareTag(ResourceComponent::kMineTag)) {
        const ResourceComponent* deposit = target_->GetComponent<ResourceComponent>();
        if (deposit && !deposit->IsDestroy()) return true;
    }
    if (goal_ == Goal::Shop && arrived_) return true;
    return goal_ == Goal::Leave && target_ && Flat(leaveTo_, view.at) > kReachDistance;
}

void Autopilot::Choose(Goal goal, GameObject* target, const View& view, double now) {
    if (goal == goal_ && target == target_.Get()) return;
    // A goal that only changes its target keeps its clock: two coins equally near, chosen in
    // turn, must not hold the character between them for ever.
    if (goal != goal_) {
        goalSince_ = now;
        // A far target gets the time the walk there takes on top.
        goalAllowance_ = kGoalTimeout;
        if (target)
            goalAllowance_ += Flat(target->Position(), view.at) / AutopilotRadiation::kWalkSpeed *
                              AutopilotRadiation::kWalkAllowance;
    }
    goal_ = goal;
    target_ = target;
    arrived_ = false;
    route_.Clear();
    routed_ = false;
    detours_ = 0;
    detourUntil_ = 0.0;
    progressFrom_ = view.at;
    progressSince_ = now;
}

GameObject* Autopilot::Nearest(const std::vector<GameObject*>& objects, const Vec3& at) const {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (GameObject* object : objects) {
        if (Banned(object)) continue;
        const float distance = Flat(object->Position(), at);
        if (distance < bestDistance) {
            best = object;
            bestDistance = distance;
        }
    }
    return best;
}

bool Autopilot::Banned(const platform::Object* target) const {
    auto found = banned_.find(target);
    return found != banned_.end() && found->second > engine_.GetTime().time;
}

void Autopilot::GiveUp(const std::string& why) {
    out_ << "autopilot: giving up on " << GoalName(static_cast<int>(goal_));
    if (GameObject* target = target_.Get()) out_ << " (" << target->Name() << ")";
    out_ << ": " << why << std::endl;
    // Bans that ran out are forgotten, so the list holds no more than the recent ones.
    const double now = engine_.GetTime().time;
    std::erase_if(banned_, [now](const auto& ban) { return ban.second <= now; });
    if (GameObject* target = target_.Get())
        banned_[target] = now + (goal_ == Goal::Scan ? kScanBanSeconds : kBanSeconds);
    goal_ = Goal::Idle;
    target_ = nullptr;
    StandStill();
}

void Autopilot::TurnBack(double now) {
    GameObject* errand = goal_ == Goal::Idle ? nullptr : target_.Get();
    if (!errand) return;
    if (errand == turnedBackFrom_.Get()) {
        ++turnedBack_;
    } else {
        turnedBackFrom_ = errand;
        turnedBack_ = 1;
    }
    if (turnedBack_ < kMaxTurnBacks) return;
    out_ << "autopilot: leaving " << errand->Name() << " alone: the radiation turned me back "
         << turnedBack_ << " times on the way" << std::endl;
    banned_[errand] = now + kBanSeconds;
    turnedBackFrom_ = nullptr;
    turnedBack_ = 0;
}

// Walking ----------------------------------------------------------------------------------------

void Autopilot::Pursue(const View& view, double now) {
    const GameObject* target = target_.Get();
    if (goal_ == Goal::Idle || (goal_ != Goal::Leave && !target)) {
        StandStill();
        return;
    }
    if (now - goalSince_ > goalAllowance_) return GiveUp("it is taking too long");
    const Vec3 spot = goal_ == Goal::Leave ? leaveTo_ : target->Position();
    if (Reached(view, spot, now)) return Arrive(view, target, now);
    // On a route round a blockage: from tile to tile, then straight on.
    const Vec3* tile = routed_ ? route_.Next(view.at) : nullptr;
    const Vec3 way = tile ? *tile : spot;
    if (!MakeHeadway(view, way, now)) return;
    Steer(view.at, now < detourUntil_ ? detourTo_ : way);
}

float Autopilot::StopDistance() const {
    switch (goal_) {
        case Goal::Scan:
            return kScanDistance;
        case Goal::Mine:
            return kMineDistance;
        default:
            return kReachDistance;
    }
}

bool Autopilot::Reached(const View& view, const Vec3& spot, double now) const {
    const float distance = Flat(spot, view.at);
    // A deposit stops the character at its rim: pressed against it, it is close enough.
    const bool againstDeposit =
        (goal_ == Goal::Mine || goal_ == Goal::Scan) && distance < kAgainstDistance &&
        Flat(progressFrom_, view.at) < kStuckProgress && now - progressSince_ > kPressedSeconds;
    // The upgrade area is reached once its menu is open: the tutorial freezes the character there.
    const bool inShop = goal_ == Goal::Shop && shop_.MenuOpen();
    return distance <= StopDistance() || againstDeposit || inShop || arrived_;
}

void Autopilot::Arrive(const View& view, const GameObject* target, double now) {
    arrived_ = true;
    StandStill();
    progressFrom_ = view.at;
    progressSince_ = now;
    if (goal_ == Goal::Leave) goal_ = Goal::Idle;
    // Reached after all: the retreats on the way there start counting afresh.
    if (target == turnedBackFrom_.Get()) turnedBack_ = 0;
    if (goal_ == Goal::Shop) return Shop(view, now);
    // A drop zone reached: the machine takes its load; walk out so the next visit counts.
    if ((goal_ == Goal::Refine && view.bag == 0) || (goal_ == Goal::Squeeze && view.stack == 0))
        LeaveDropZone(view, *target, now);
}

void Autopilot::LeaveDropZone(const View& view, const GameObject& zone, double now) {
    const Vec3 away = view.at - zone.Position();
    const Vec3 out = glm::length(Vec2(away.x, away.z)) > 0.01f
                         ? glm::normalize(Vec3(away.x, 0, away.z))
                         : Vec3(0, 0, -1);
    leaveTo_ = view.at + out * kLeaveDistance;
    goal_ = Goal::Leave;
    goalSince_ = now;
    goalAllowance_ = kGoalTimeout;
}

bool Autopilot::MakeHeadway(const View& view, const Vec3& spot, double now) {
    if (Flat(progressFrom_, view.at) >= kStuckProgress) {
        progressFrom_ = view.at;
        progressSince_ = now;
        return true;
    }
    if (now - progressSince_ <= kStuckSeconds) return true;
    // Something stands in the way (a machine, a deposit): step aside before calling the goal
    // unreachable.
    if (detours_ >= kMaxDetours) {
        if (!routed_ && GoRound(view, spot, now)) return true;
        GiveUp("the way there is blocked");
        return false;
    }
    StepAside(view, spot, now);
    return true;
}

bool Autopilot::GoRound(const View& view, const Vec3& spot, double now) {
    if (goal_ == Goal::Leave || !route_.Plan(engine_.GetScene(), view.at, spot)) return false;
    routed_ = true;
    const float length = route_.Length(view.at);
    goalAllowance_ += length / AutopilotRadiation::kWalkSpeed * AutopilotRadiation::kWalkAllowance;
    detours_ = 0;
    detourUntil_ = 0.0;
    progressFrom_ = view.at;
    progressSince_ = now;
    out_ << "autopilot: going round over the tiles (" << std::fixed << std::setprecision(1)
         << length << " long)" << std::defaultfloat << std::endl;
    return true;
}

void Autopilot::StepAside(const View& view, const Vec3& spot, double now) {
    const Vec3 toSpot = spot - view.at;
    const Vec3 side =
        glm::normalize(Vec3(-toSpot.z, 0.0f, toSpot.x)) * (detours_ % 2 == 0 ? 1.0f : -1.0f);
    detourTo_ = view.at + side * kDetourDistance;
    detourUntil_ = now + kDetourSeconds;
    ++detours_;
    progressFrom_ = view.at;
    progressSince_ = now + kDetourSeconds;
}

void Autopilot::Steer(const Vec3& from, const Vec3& to) {
    const Vec2 direction = glm::normalize(Vec2(to.x - from.x, to.z - from.z));
    const platform::ScreenSize& screen = engine_.Screen();
    // Press low on the screen, where the floating joystick takes presses, and drag towards the
    // goal: screen right is world +X, screen up is world +Z (the camera looks along +Z).
    if (!pressing_) {
        pressAt_ = Vec2(screen.width * 0.5f, screen.height * 0.2f);
        input_.PointerDown(pressAt_);
        pressing_ = true;
    }
    const float reach = static_cast<float>(std::min(screen.width, screen.height)) * 0.15f;
    input_.PointerMove(pressAt_ + direction * reach);
}

void Autopilot::StandStill() {
    if (!pressing_) return;
    input_.PointerUp();
    pressing_ = false;
}

}  // namespace app
