/*
 * Moves the character's radiation each frame and runs the death sequence when it reaches the
 * maximum. Reports from the zone volume set the two inputs of that step: whether the character is
 * in a safe area, and which world's rate applies. `stop` ties the step to the sequence: OnUpdate
 * sets it at death and Dying clears it at the end, and until then radiation stands still. OnInit
 * must run first, since the handlers and the sequence use the parts it collects.
 */
#include "radiation/radiation_system.h"

#include <algorithm>
#include <string>

#include "carrying/player_bag_system.h"
#include "carrying/player_stack_component.h"
#include "framework/bootstrap.h"
#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "player/player_animator.h"
#include "player/player_component.h"
#include "player/trigger_listener_component.h"
#include "progression/world_loading_system.h"
#include "progression/zone_entrance.h"

namespace {

/// The name the death sequence runs under.
constexpr const char* kDeathRoutine = "RadiationDanger";

}  // namespace

void RadiationSystem::OnInit() {
    PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    TriggerListenerComponent& zone =
        platform::RequiredPart(rig.ZoneTriggerListener(), rig, "zoneTriggerListener");
    head_ = &platform::RequiredPart(rig.HeadPoint(), rig, "headPoint");
    platform::RequiredPart(mainCamera, *this, "mainCamera");
    // Rate falls back to the last entry, which an empty list does not have.
    platform::RequireSetting(*this, !radiationLevel.empty(), "radiationLevel",
                             "is empty: it needs a rate for every world");
    platform::RequireSetting(*this, !mainTag.empty(), "mainTag", "is empty");
    platform::RequireSetting(*this, !saveTag.empty(), "saveTag", "is empty");
    // Everything the death sequence calls is looked up now, so a scene lacking a part fails at
    // start-up rather than at the first death.
    const Vennor::Bootstrap& bootstrap = platform::RequiredPart(
        Vennor::Bootstrap::Instance(), *this, "Bootstrap (the registry of the game systems)");
    animator_ = &bootstrap.GetSystem<PlayerAnimator>();
    bag_ = &bootstrap.GetSystem<PlayerBagSystem>();
    map_ = &bootstrap.GetSystem<WorldLoadingSystem>();
    screen_ = &Vennor::UIManager::GetUIScreen<GameUI>();
    rig_ = &rig;
    // Subscribed last, because Enter already uses the rig and the map stored above.
    onEnter_ = zone.OnEnterEvent.Add([this](platform::GameObject& obj) { Enter(obj); });
    onExit_ = zone.OnExitEvent.Add([this](platform::GameObject& obj) { Exit(obj); });
}

void RadiationSystem::OnUpdate() {
    // Without this return, radiation still at the maximum would start another death on the next
    // frame.
    if (stop) {
        ShowDeathPoint();
        return;
    }
    const float radiation = game->Radiation();
    const float maximum = game->RadiationMaxValue();
    const float deltaTime = GetEngine().GetTime().deltaTime;
    // With a maximum of 100 and a frame of 0.02 s, the drain is 100 / 5 * 0.02 = 0.4. The return
    // also means nobody dies inside a safe area, even at the maximum.
    if (game->inSaveZone) {
        // A full load drains in 5 s; the last step may go below 0, which the next frame makes
        // 0 (silently: a safe area at rest does not keep notifying).
        game->Radiation(radiation <= 0.0f ? 0.0f : radiation - maximum / 5.0f * deltaTime);
        return;
    }
    game->Radiation(radiation + Rate() * deltaTime);
    // Compares the value read back from the game state. At a rate of 5 and a frame of 0.02 s,
    // 99.95 becomes 100.05 and passes a maximum of 100.
    if (game->Radiation() >= maximum) {
        OnDie.Raise();
        Death();
        // Death only starts the sequence, which clears this flag after its last wait, so setting
        // it here is not undone early.
        stop = true;
    }
}

void RadiationSystem::Enter(platform::GameObject& obj) {
    if (IsSafe(obj)) {
        // Counts volumes, so leaving one of two overlapping areas does not end safety.
        ++safeVolumes_;
        game->inSaveZone = true;
        platform::RequiredPart(rig_->Stack(), *rig_, "stack").HideAndShow(false);
        Expose(baseRadiation);
    }
    // Not an else branch: one object can be both a safe area and an entrance.
    if (const ZoneEntrance* entrance = obj.GetComponent<ZoneEntrance>()) {
        const std::int32_t world = entrance->ZoneID();
        const std::int32_t worlds = static_cast<std::int32_t>(map_->worlds.size());
        if (world < 0 || world >= worlds) {
            platform::Log::Error(platform::DescribePart(*entrance) + ": ZoneID " +
                                 std::to_string(world) + " is no world of the map (it has " +
                                 std::to_string(worlds) + "); the crossing is ignored");
            return;
        }
        // Not saved here: it reaches storage with the next save.
        player->currentWorld = world;
        // Must follow the assignment above, since Rate reads the current world. A rate of 3 gives
        // 0.2 + 0.3 = 0.5.
        Expose(baseRadiation + Rate() / 10.0f);
    }
}

void RadiationSystem::Exit(platform::GameObject& obj) {
    if (!IsSafe(obj)) return;
    // Never drops below 0, so an exit without a counted entry cannot make the next entry count as
    // none.
    safeVolumes_ = std::max(0, safeVolumes_ - 1);
    if (safeVolumes_ > 0) return;
    game->inSaveZone = false;
    Expose(baseRadiation + Rate() / 10.0f);
}

void RadiationSystem::Death() {
    StartRoutine(kDeathRoutine, Dying());
}

// The waits add up: drop and overlay at 500 ms, respawn at 2000 ms, control at 3000 ms.
platform::Routine RadiationSystem::Dying() {
    game->stopMoving = true;
    game->stopCollect = true;
    animator_->Die(true);
    co_await platform::Wait::RealMs(kDropDelayMs);
    bag_->Die();
    screen_->Die();
    co_await platform::Wait::RealMs(kRespawnDelayMs);
    map_->PlayerSpawn();
    animator_->Die(false);
    co_await platform::Wait::RealMs(kControlDelayMs);
    // Radiation and the safe flag are set before `stop` clears, so the first resumed frame drains
    // from 1 rather than from the fatal level.
    game->Radiation(kRespawnRadiation);
    // The main hexagon lies in a safe area: whatever the volumes have reported since the
    // respawn, the character counts as inside one.
    game->inSaveZone = true;
    stop = false;
    game->stopMoving = false;
    game->stopCollect = false;
    // OnUpdate stops sending the position once `stop` is false, so the place after the respawn is
    // sent here a last time.
    ShowDeathPoint();
}

float RadiationSystem::Rate() {
    const std::int32_t world = player->currentWorld;
    if (world >= 0 && static_cast<std::size_t>(world) < radiationLevel.size())
        return radiationLevel[static_cast<std::size_t>(world)];
    // Rate runs every frame outside safe areas; remembering each reported world keeps the log to
    // one error per world.
    if (std::find(reportedWorlds_.begin(), reportedWorlds_.end(), world) == reportedWorlds_.end()) {
        reportedWorlds_.push_back(world);
        platform::Log::Error(platform::DescribePart(*this) +
                             ": radiationLevel has no rate for world " + std::to_string(world) +
                             " (it has " + std::to_string(radiationLevel.size()) +
                             "); the last one is used there");
    }
    // With three rates, world 5 uses the rate of world 2.
    return radiationLevel.back();
}

bool RadiationSystem::IsSafe(const platform::GameObject& obj) const {
    return obj.CompareTag(mainTag) || obj.CompareTag(saveTag);
}

void RadiationSystem::Expose(float value) {
    currentRadiation = value;
    // Raised even when the value is unchanged. The figure is for listeners; OnUpdate works from
    // Rate instead.
    OnCurrentRadiationChanged.Raise(currentRadiation);
}

void RadiationSystem::ShowDeathPoint() const {
    const platform::Camera& camera = platform::RequiredPart(mainCamera, *this, "mainCamera");
    const platform::GameObject& head = platform::RequiredPart(head_, *this, "the rig's headPoint");
    // The head's position is read anew on each call, so the effect follows the body while it falls
    // and when it is moved.
    screen_->DieFXPos(camera.WorldToScreenPoint(head.Position()));
}
