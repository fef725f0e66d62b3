#include "app/autopilot.h"

#include <algorithm>
#include <limits>
#include <ostream>

#include "carrying/bag_component.h"
#include "carrying/money_component.h"
#include "carrying/player_stack_component.h"
#include "carrying/refinery_component.h"
#include "carrying/squeezer_component.h"
#include "data/player_data.h"
#include "deposits/resource.h"
#include "deposits/resource_component.h"
#include "framework/bootstrap.h"
#include "player/player_component.h"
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
/// How long a goal may take at most, and how long a given-up target is left alone (a deposit
/// that would not scan is one the scanner does not take yet: try it much later).
constexpr double kGoalTimeout = 20.0;
constexpr double kBanSeconds = 20.0;
constexpr double kScanBanSeconds = 90.0;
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
                                        "pay at a gate"};
    return names[goal];
}

}  // namespace

/// What is seen of the scene at one decision.
struct Autopilot::View {
    GameObject* player = nullptr;
    PlayerComponent* rig = nullptr;
    Vec3 at{0.0f};
    int bag = 0;
    int stack = 0;
    int money = -1;
    std::vector<ResourceComponent*> deposits;
    std::vector<GameObject*> loose;
    std::vector<GameObject*> cubes;
    std::vector<GameObject*> coins;
    GameObject* refinery = nullptr;
    GameObject* squeezer = nullptr;
};

Autopilot::Autopilot(platform::Engine& engine, platform::Input& input, std::ostream& out)
    : engine_(engine), input_(input), out_(out) {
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
    scanned_.clear();
    broken_.clear();
    gates_ = AutopilotGates();
}

void Autopilot::Say(const std::string& line) {
    out_ << "autopilot: " << line << std::endl;
    milestones_.push_back({engine_.GetTime().time, line});
}

bool Autopilot::Banned(const platform::Object* target) const {
    auto found = banned_.find(target);
    return found != banned_.end() && found->second > engine_.GetTime().time;
}

void Autopilot::ObserveCharacter(View& view) const {
    platform::Scene& scene = engine_.GetScene();
    view.player = scene.FindWithTag("Player");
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
    if (auto* bootstrap = Vennor::Bootstrap::Instance(); bootstrap && bootstrap->PlayerData())
        view.money = bootstrap->PlayerData()->Money();

    view.deposits = scene.FindAll<ResourceComponent>();
    for (Resource* item : scene.FindAll<Resource>()) {
        GameObject& object = item->Owner();
        if (object.CompareTag("Finish")) {
            // A cube lying in the world stands free; one on the stack hangs under the character,
            // and one inside a machine is hidden.
            if (object.Parent() == nullptr) view.cubes.push_back(&object);
        } else if (item->Collectable()) {
            view.loose.push_back(&object);
        }
    }
    for (MoneyComponent* coin : scene.FindAll<MoneyComponent>())
        view.coins.push_back(&coin->Owner());
    // Each machine's drop zone is where its own trigger stands.
    auto dropZone = [](platform::Component* machine) -> GameObject* {
        if (!machine) return nullptr;
        TriggerListenerComponent* zone =
            machine->Owner().GetComponentInChildren<TriggerListenerComponent>();
        return zone ? &zone->Owner() : &machine->Owner();
    };
    // A world may have machines of its own: the nearest ones serve.
    auto nearestOf = [&](const auto& machines) -> platform::Component* {
        platform::Component* best = nullptr;
        for (platform::Component* machine : machines)
            if (!best || Flat(machine->Owner().Position(), view.at) <
                             Flat(best->Owner().Position(), view.at))
                best = machine;
        return best;
    };
    view.refinery = dropZone(nearestOf(scene.FindAll<RefineryComponent>()));
    view.squeezer = dropZone(nearestOf(scene.FindAll<SqueezerComponent>()));
}

void Autopilot::Report(const View& view) {
    for (ResourceComponent* deposit : view.deposits) {
        GameObject& object = deposit->Owner();
        const bool isScanned =
            std::find(scanned_.begin(), scanned_.end(), &object) != scanned_.end();
        if (object.CompareTag("Mine") && !deposit->IsDestroy() && !isScanned) {
            scanned_.emplace_back(&object);
            Say("scanned " + object.Name());
        }
        const bool isBroken = std::find(broken_.begin(), broken_.end(), &object) != broken_.end();
        if (deposit->IsDestroy() && !isBroken) {
            broken_.emplace_back(&object);
            std::erase(scanned_, platform::Ref<GameObject>(&object));
            Say("mined " + object.Name());
        }
        if (!deposit->IsDestroy() && isBroken && !object.CompareTag("Mine"))
            std::erase(broken_, platform::Ref<GameObject>(&object));
    }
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
    const int coins = static_cast<int>(view.coins.size());
    if (coins > lastCoins_) Say("pressed: " + std::to_string(coins - lastCoins_) + " new coins");
    if (lastMoney_ >= 0 && view.money > lastMoney_)
        Say("coins collected: money " + std::to_string(view.money));
    gates_.Report([this](const std::string& line) { Say(line); });
    lastStack_ = view.stack;
    lastCoins_ = coins;
    lastMoney_ = view.money;
}

void Autopilot::GiveUp(const std::string& why) {
    out_ << "autopilot: giving up on " << GoalName(static_cast<int>(goal_));
    if (GameObject* target = target_.Get()) out_ << " (" << target->Name() << ")";
    out_ << ": " << why << std::endl;
    if (GameObject* target = target_.Get())
        banned_[target] =
            engine_.GetTime().time + (goal_ == Goal::Scan ? kScanBanSeconds : kBanSeconds);
    goal_ = Goal::Idle;
    target_ = nullptr;
    StandStill();
}

void Autopilot::Decide(const View& view) {
    const double now = engine_.GetTime().time;
    auto nearest = [&](const std::vector<GameObject*>& objects) -> GameObject* {
        GameObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (GameObject* object : objects) {
            if (Banned(object)) continue;
            const float distance = Flat(object->Position(), view.at);
            if (distance < bestDistance) {
                best = object;
                bestDistance = distance;
            }
        }
        return best;
    };
    auto choose = [&](Goal goal, GameObject* target) {
        if (goal != goal_ || target != target_.Get()) {
            goal_ = goal;
            target_ = target;
            arrived_ = false;
            detours_ = 0;
            detourUntil_ = 0.0;
            goalSince_ = now;
            progressFrom_ = view.at;
            progressSince_ = now;
        }
    };

    // Finish what needs standing still: a strike under way, a scan under way.
    const bool busyMining =
        goal_ == Goal::Mine && arrived_ && target_ && target_->CompareTag("Mine");
    if (busyMining) {
        ResourceComponent* deposit = target_->GetComponent<ResourceComponent>();
        if (deposit && !deposit->IsDestroy()) return;
    }
    if (goal_ == Goal::Leave && target_ && Flat(leaveTo_, view.at) > kReachDistance) return;

    std::vector<GameObject*> minable;
    std::vector<GameObject*> scannable;
    for (ResourceComponent* deposit : view.deposits) {
        if (deposit->IsDestroy()) continue;
        (deposit->Owner().CompareTag("Mine") ? minable : scannable).push_back(&deposit->Owner());
    }

    if (GameObject* coin = nearest(view.coins)) return choose(Goal::Coins, coin);
    // Nobody walks on while a segment rises; then the first gate the money covers.
    if (gates_.Rising()) return choose(Goal::Idle, nullptr);
    if (GameObject* gate = gates_.Affordable(view.money, view.at)) return choose(Goal::Gate, gate);
    if (view.stack < 20)
        if (GameObject* cube = nearest(view.cubes)) return choose(Goal::PickCube, cube);
    if (view.stack > 0 && view.squeezer) return choose(Goal::Squeeze, view.squeezer);
    if (GameObject* item = nearest(view.loose)) return choose(Goal::Collect, item);
    if (view.bag > 0 && view.refinery) return choose(Goal::Refine, view.refinery);
    if (GameObject* deposit = nearest(minable)) return choose(Goal::Mine, deposit);
    if (GameObject* deposit = nearest(scannable)) return choose(Goal::Scan, deposit);
    choose(Goal::Idle, nullptr);
}

void Autopilot::BeginFrame() {
    const double now = engine_.GetTime().time;
    // The character is watched every frame; the rest of the scene at each decision.
    View view;
    ObserveCharacter(view);
    if (!view.player) {
        StandStill();
        return;
    }
    if (now >= nextDecision_) {
        nextDecision_ = now + kDecisionInterval;
        ObserveWorld(view);
        gates_.Observe(engine_.GetScene());
        Report(view);
        const Goal before = goal_;
        Decide(view);
        if (goal_ != before && goal_ != Goal::Idle)
            out_ << "autopilot: going to " << GoalName(static_cast<int>(goal_)) << std::endl;
    }

    GameObject* target = target_.Get();
    if (goal_ == Goal::Idle || (goal_ != Goal::Leave && !target)) {
        StandStill();
        return;
    }
    if (now - goalSince_ > kGoalTimeout) return GiveUp("it is taking too long");

    // Where to stand for this goal.
    Vec3 spot = goal_ == Goal::Leave ? leaveTo_ : target->Position();
    float stopAt = kReachDistance;
    if (goal_ == Goal::Scan) stopAt = kScanDistance;
    if (goal_ == Goal::Mine) stopAt = kMineDistance;

    const float distance = Flat(spot, view.at);
    // A deposit stops the character at its rim: pressed against it, it is close enough.
    const bool againstDeposit =
        (goal_ == Goal::Mine || goal_ == Goal::Scan) && distance < kAgainstDistance &&
        Flat(progressFrom_, view.at) < kStuckProgress && now - progressSince_ > kPressedSeconds;
    if (distance <= stopAt || againstDeposit || arrived_) {
        arrived_ = true;
        StandStill();
        progressFrom_ = view.at;
        progressSince_ = now;
        if (goal_ == Goal::Leave) goal_ = Goal::Idle;
        // A drop zone reached: the machine takes its load; walk out so the next visit counts.
        if ((goal_ == Goal::Refine && view.bag == 0) ||
            (goal_ == Goal::Squeeze && view.stack == 0)) {
            const Vec3 away = view.at - target->Position();
            const Vec3 out = glm::length(Vec2(away.x, away.z)) > 0.01f
                                 ? glm::normalize(Vec3(away.x, 0, away.z))
                                 : Vec3(0, 0, -1);
            leaveTo_ = view.at + out * kLeaveDistance;
            goal_ = Goal::Leave;
            goalSince_ = now;
        }
        return;
    }
    if (Flat(progressFrom_, view.at) >= kStuckProgress) {
        progressFrom_ = view.at;
        progressSince_ = now;
    } else if (now - progressSince_ > kStuckSeconds) {
        // Something stands in the way (a machine, a deposit): step aside, left then right,
        // before calling the goal unreachable.
        if (detours_ >= kMaxDetours) return GiveUp("the way there is blocked");
        const Vec3 toSpot = spot - view.at;
        const Vec3 side =
            glm::normalize(Vec3(-toSpot.z, 0.0f, toSpot.x)) * (detours_ % 2 == 0 ? 1.0f : -1.0f);
        detourTo_ = view.at + side * kDetourDistance;
        detourUntil_ = now + kDetourSeconds;
        ++detours_;
        progressFrom_ = view.at;
        progressSince_ = now + kDetourSeconds;
    }
    Steer(view.at, now < detourUntil_ ? detourTo_ : spot);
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
