#include "deposits/rock_scaning_system.h"

#include "platform/core/scene_part.h"
#include "player/player_component.h"
#include "player/trigger_listener_component.h"

void RockScaningSystem::OnInit() {
    const PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    TriggerListenerComponent& listener =
        platform::RequiredPart(rig.ScanListener(), rig, "scanListener");
    onEnter_ = listener.OnEnterEvent.Add([this](platform::GameObject& obj) { Scan(obj); });
    onExit_ = listener.OnExitEvent.Add([this](platform::GameObject& obj) { StopScan(obj); });
}

void RockScaningSystem::Scan(platform::GameObject& obj) {
    // A character lying dead (the death sequence suspends picking up) starts no scan, not even
    // of the tutorial's deposit.
    if (game->stopCollect) return;
    // The flags are tested only on entry: a scan under way runs on whatever they become.
    if (player->tutorialCompleted && (game->stopMoving || game->stopScanning || game->stackActive))
        return;
    if (obj.CompareTag(ScannableTag())) ResourceComponent::Of(obj, *this).Check(true);
}

void RockScaningSystem::StopScan(platform::GameObject& obj) {
    if (obj.CompareTag(ScannableTag())) ResourceComponent::Of(obj, *this).Check(false);
}

const std::string& RockScaningSystem::ScannableTag() const {
    return player->tutorialCompleted ? rockTag : tutorTag;
}
