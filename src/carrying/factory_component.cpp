/*
 * Tracks a station's delivered goods as a stack of items and a separate count, together with the
 * room promised to deliveries still in flight. The player entering the trigger is passed by Check
 * to the bag system; AddResource then stacks items, and AddMaterials raises the count and starts
 * Process when the factory is idle. Stack before counting, because processing may start with the
 * count. The settings are checked once and the verdict is kept, and a failed check closes these
 * paths.
 */
#include "carrying/factory_component.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "carrying/player_bag_system.h"
#include "framework/bootstrap.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"

using platform::GameObject;
using platform::Ref;

// Reservation ------------------------------------------------------------------------------------

FactoryComponent::Reservation::Reservation(FactoryComponent& factory, std::int32_t count)
    : factory_(&factory), count_(count) {
    factory.reserved += count;
}

// The source's destructor still calls Release, so its count must become 0 or the same room would
// be given back twice.
FactoryComponent::Reservation::Reservation(Reservation&& other) noexcept
    : factory_(std::move(other.factory_)), count_(std::exchange(other.count_, 0)) {}

FactoryComponent::Reservation& FactoryComponent::Reservation::operator=(
    Reservation&& other) noexcept {
    if (this != &other) {
        // The room already held goes back first; overwriting it would leave `reserved` too high
        // for good.
        Release();
        factory_ = std::move(other.factory_);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

void FactoryComponent::Reservation::Release() {
    // The factory may be destroyed before the delivery ends, in which case there is no count left
    // to correct.
    if (FactoryComponent* factory = factory_.Get()) factory->reserved -= count_;
    factory_ = nullptr;
    count_ = 0;
}

// Factory ----------------------------------------------------------------------------------------

FactoryComponent::FactoryComponent(std::int32_t requirementDefault, float clearance)
    : requirement(requirementDefault), search(clearance) {}

std::int32_t FactoryComponent::Room() const {
    if (Faulty()) return 0;
    // Wide enough that no setting or count can overflow the difference.
    const std::int64_t room = static_cast<std::int64_t>(maxResources) - resourceCount - reserved;
    // With a capacity of 10, 7 counted and 5 reserved, the difference is -2 and the room is 0.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(room, 0, std::numeric_limits<std::int32_t>::max()));
}

FactoryComponent::Reservation FactoryComponent::Reserve(std::int32_t count) {
    // Room() is never negative, as std::clamp needs of its upper bound. With room for 3, a request
    // for 5 holds 3, so the caller must go by Count().
    return Reservation(*this, std::clamp(count, 0, Room()));
}

void FactoryComponent::CheckSettings() const {
    using platform::RequireSetting;
    RequireSetting(*this, resourceCount == 0, "Resources",
                   "must start at 0: the factory counts only items it holds");
    RequireSetting(*this, maxResources >= 0, "MaxResources", "must not be negative");
    platform::RequiredPart(input, *this, "Input");
    RequireSetting(*this, requirement >= 1, "requirement", "must be at least 1");
    RequireSetting(*this, std::isfinite(time) && time >= 0.0f, "time",
                   "must be a non-negative number of seconds");
    RequireSetting(*this, ready, "ready",
                   "must start true: only a ready factory starts processing");
    platform::RequiredPart(mechanism, *this, "mechanism");
    platform::RequiredPart(pl, *this, "pl");
    RequireSetting(*this, !sockets.empty(), "sockets", "is empty");
    RequireSetting(*this,
                   std::any_of(sockets.begin(), sockets.end(),
                               [](const Ref<GameObject>& socket) { return bool(socket); }),
                   "sockets", "has no entry set");
    RequireSetting(*this, maxLayers >= 1, "maxLayers", "must be at least 1");
    // Runs last, so the concrete factory can rely on the common settings here.
    CheckOwnSettings();
}

std::vector<std::string> FactoryComponent::FaultsIn(const GameObject& root) {
    std::vector<std::string> faults;
    for (const auto& component : root.Components()) {
        const auto* factory = dynamic_cast<const FactoryComponent*>(component.get());
        if (!factory) continue;
        // Catching per factory lets the walk go on after a fault. CheckSettings is const, so
        // nothing is switched off or remembered.
        try {
            factory->CheckSettings();
        } catch (const std::logic_error& error) {
            faults.emplace_back(error.what());
        }
    }
    for (const auto& child : root.Children()) {
        std::vector<std::string> below = FaultsIn(*child);
        faults.insert(faults.end(), below.begin(), below.end());
    }
    return faults;
}

bool FactoryComponent::SettingsHold() {
    if (settings == Settings::Unchecked) {
        try {
            CheckSettings();
            settings = Settings::Sound;
        } catch (const std::logic_error& error) {
            // Stored before Enabled(false), so a callback that asks again gets the verdict without
            // a second check or log line.
            settings = Settings::Faulty;
            // Said once: a faulty factory stays off, so it never gets here again.
            platform::Log::Error(std::string(error.what()) + "; the factory is switched off");
            Enabled(false);
        }
    }
    return settings == Settings::Sound;
}

void FactoryComponent::Awake() {
    SettingsHold();
}

void FactoryComponent::OnEnable() {
    // Also catches a faulty factory that is enabled again later.
    if (!SettingsHold()) {
        Enabled(false);
        return;
    }
    // The subscription is a member, so the handler never outlives the factory.
    onEnter = platform::RequiredPart(pl, *this, "pl").OnEnterEvent.Add([this](GameObject& obj) {
        Check(obj);
    });
}

void FactoryComponent::OnDisable() {
    onEnter.Reset();
}

void FactoryComponent::Check(GameObject& obj) {
    if (!obj.CompareTag(kPlayerTag)) return;
    Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    if (!bootstrap)
        throw std::logic_error(platform::DescribePart(*this) +
                               ": the player entered, but no Bootstrap is running");
    bootstrap->GetSystem<PlayerBagSystem>().CheckFactory(Owner());
}

bool FactoryComponent::AddResource(Resource& r) {
    // SettingsHold comes first, so Takes is not asked on a faulty factory.
    if (!SettingsHold() || !Takes(r)) return false;
    resources.push_back(&r);
    return true;
}

void FactoryComponent::AddMaterials(int count) {
    if (!SettingsHold()) return;
    // Raised before the routine starts, so Process finds the new items counted. While `ready` is
    // false only the count grows, and no second run begins.
    resourceCount += count;
    if (ready) StartRoutine("Process", Process());
}

const Resource* FactoryComponent::TopWaiting() const {
    // Null can also mean that the top item itself has gone while its entry is still stacked.
    return resources.empty() ? nullptr : resources.back().Get();
}

Ref<Resource> FactoryComponent::TakeWaiting() {
    if (resources.empty()) return nullptr;
    // Only the stack shrinks here; `resourceCount` stays as it is, so the caller has to keep the
    // two in step.
    Ref<Resource> top = resources.back();
    resources.pop_back();
    return top;
}

platform::Vec3 FactoryComponent::GetFreeOutputSpace() {
    return search.Find(*this, sockets, maxLayers);
}

platform::Animator& FactoryComponent::Mechanism() const {
    // Looked up on each call, since the animator can go after the settings have passed.
    return platform::RequiredPart(mechanism, *this, "mechanism");
}
