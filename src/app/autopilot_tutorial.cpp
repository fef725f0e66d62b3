// The autopilot's decisions that follow the guiding arrow and spend the money on upgrades: how a
// new player is led through the first cycle, and how the money is weighed afterwards.
#include <algorithm>

#include "app/autopilot.h"
#include "app/autopilot_view.h"
#include "carrying/money_component.h"
#include "carrying/player_bag_system.h"
#include "data/player_data.h"
#include "deposits/resource.h"
#include "deposits/resource_component.h"
#include "framework/bootstrap.h"
#include "progression/unlock_gex_component.h"

namespace app {

using platform::GameObject;

namespace {

/// Seconds between two presses in the upgrade menu, so the money shown follows each purchase.
constexpr double kPressInterval = 0.3;
/// How long the upgrade menu may take to show its buttons before the area is left.
constexpr double kMenuSeconds = 3.0;
/// How long an upgrade area whose menu lacked the wanted line is left alone.
constexpr double kMenuBanSeconds = 120.0;

const Vennor::PlayerData* Record() {
    const Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    return bootstrap ? bootstrap->PlayerData() : nullptr;
}

}  // namespace

bool Autopilot::TutorialCompleted() {
    const Vennor::PlayerData* record = Record();
    return record && record->tutorialCompleted;
}

GameObject* Autopilot::ArrowShows(const View& view) {
    if (!arrow_.Shown()) return nullptr;
    // During the tutorial the arrow leads through one cycle; after it, only to a gate.
    std::vector<GameObject*>& candidates = guideCandidates_;
    candidates.clear();
    if (TutorialCompleted()) {
        engine_.GetScene().FindAll(gatesFound_);
        for (UnlockGexComponent* gate : gatesFound_) candidates.push_back(&gate->Owner());
    } else {
        for (const auto* list :
             {&view.scannable, &view.minable, &view.loose, &view.cubes, &view.coins})
            candidates.insert(candidates.end(), list->begin(), list->end());
        for (GameObject* machine : {view.refinery, view.squeezer, shop_.Area()})
            if (machine) candidates.push_back(machine);
    }
    return arrow_.Shows(candidates, view.at);
}

bool Autopilot::FollowArrow(const View& view, double now) {
    GameObject* shown = shown_.Get();
    const bool tutorial = !TutorialCompleted();
    const auto go = [&](Goal goal) {
        Choose(goal, shown, view, now);
        return true;
    };
    // After the tutorial the arrow only ever leads to a gate.
    if (!tutorial) {
        const UnlockGexComponent* gate =
            shown ? shown->GetComponent<UnlockGexComponent>() : nullptr;
        if (!gate || AutopilotGates::ReadPrice(*gate) > view.money) return false;
        return go(Goal::Gate);
    }
    if (shown) {
        if (shown == view.refinery && view.bag > 0) return go(Goal::Refine);
        if (shown == view.squeezer && view.stack > 0) return go(Goal::Squeeze);
        if (shown == shop_.Area() && !Banned(shown)) return go(Goal::Shop);
        if (const ResourceComponent* deposit = shown->GetComponent<ResourceComponent>()) {
            if (!deposit->IsDestroy())
                return go(shown->CompareTag(ResourceComponent::kMineTag) ? Goal::Mine : Goal::Scan);
        } else if (shown->GetComponent<MoneyComponent>()) {
            return go(Goal::Coins);
        } else if (shown->GetComponent<Resource>()) {
            const bool cube = shown->CompareTag(PlayerBagSystem::kCubeTag);
            if (!cube || view.stack < view.stackCapacity)
                return go(cube ? Goal::PickCube : Goal::Collect);
        }
    }
    if (!arrow_.Shown()) return false;
    // The arrow shows nothing to do yet (a machine still at work): what lies loose is gathered,
    // otherwise the autopilot waits where it is, as a new player would.
    if (GameObject* item = Nearest(view.loose, view.at)) {
        Choose(Goal::Collect, item, view, now);
        return true;
    }
    Choose(Goal::Idle, nullptr, view, now);
    return true;
}

bool Autopilot::GoShopping(const View& view, double now) {
    GameObject* area = shop_.Area();
    if (!area || !TutorialCompleted() || Banned(area)) return false;
    if (shop_.WantedPrice() < 0 || shop_.WantedPrice() > view.money) return false;
    Choose(Goal::Shop, area, view, now);
    return true;
}

int Autopilot::GateBudget(const View& view) const {
    // The first gate is the arrow's to show, once the money is enough: until then none is paid.
    const Vennor::PlayerData* record = Record();
    if (record && record->LastOpenSectionId() == 0) return -1;
    // Nothing to save for: every line at its top, or no menu that sells it.
    if (shop_.WantedPrice() < 0 || !shop_.Area() || Banned(shop_.Area())) return view.money;
    return std::min(view.money, 2 * shop_.WantedPrice());
}

void Autopilot::Shop(const View& view, double now) {
    const Vennor::PlayerData* record = Record();
    if (!record || now < nextPress_) return;
    nextPress_ = now + kPressInterval;
    // The tutorial's menu offers only the backpack.
    const bool tutorial = !TutorialCompleted();
    const AutopilotShop::Line line = tutorial ? AutopilotShop::Line::Storage : shop_.Wanted();
    const int price = tutorial ? shop_.StoragePrice() : shop_.WantedPrice();
    if (shop_.Offers(line) && price >= 0 && price <= record->Money()) {
        shop_.Press(input_, line);
        return;
    }
    // Frozen by the tutorial's upgrade step, or the menu still opening: wait.
    if (tutorial || (!shop_.Offers(line) && now - goalSince_ < kMenuSeconds)) return;
    GameObject* area = target_.Get();
    if (!area) return;
    // A menu that never offered the line is not visited again for a while.
    if (!shop_.Offers(line)) banned_[area] = now + kMenuBanSeconds;
    shop_.Close(input_);
    LeaveDropZone(view, *area, now);
}

void Autopilot::CloseStrayMenu() {
    if (goal_ == Goal::Shop || !shop_.MenuOpen() || !TutorialCompleted()) return;
    StandStill();
    shop_.Close(input_);
}

void Autopilot::ReportProgress() {
    GameObject* shown = arrow_.Shown() ? shown_.Get() : nullptr;
    if (shown && shown != lastShown_.Get()) Say("the arrow shows " + shown->Name());
    lastShown_ = shown;
    const Vennor::PlayerData* record = Record();
    if (!record) return;
    const std::array<int, 3> levels{record->StorageLevel(), record->ScannerLevel(),
                                    record->CostumeLevel()};
    if (seenRecord_) {
        if (record->tutorialCompleted && !lastTutorialCompleted_) Say("tutorial completed");
        for (int line = 0; line < 3; ++line)
            if (levels[line] > lastLevels_[line])
                Say(std::string("bought ") +
                    AutopilotShop::Name(static_cast<AutopilotShop::Line>(line)) + " level " +
                    std::to_string(levels[line]));
        if (record->currentWorld != lastWorld_)
            Say("entered world " + std::to_string(record->currentWorld));
    }
    seenRecord_ = true;
    lastTutorialCompleted_ = record->tutorialCompleted;
    lastLevels_ = levels;
    lastWorld_ = record->currentWorld;
}

}  // namespace app
