#include "deposits/rock_scaning_system.h"

#include <stdexcept>

#include "player/player_component.h"
#include "player/required_reference.h"
#include "player/trigger_listener_component.h"

void RockScaningSystem::OnInit() {
    PlayerComponent& rig = RequiredReference(game->player, *this, kPublishedRig);
    TriggerListenerComponent* listener = rig.ScanListener();
    if (!listener)
        throw std::logic_error("RockScaningSystem on \"" + Owner().Path() + "\": the rig on \"" +
                               rig.Owner().Path() + "\" has no scanListener set");
    onEnter_ = listener->OnEnterEvent.Add([this](platform::GameObject& obj) { Scan(obj); });
    onExit_ = listener->OnExitEvent.Add([this](platform::GameObject& obj) { StopScan(obj); });
}

void RockScaningSystem::Scan(platform::GameObject& obj) {
    // The flags are tested only on entry: a scan under way runs on whatever they become.
    if (player->tutorialCompleted && (game->stopMoving || game->stopScanning || game->stackActive))
        return;
    if (obj.CompareTag(ScannableTag())) DepositOf(obj).Check(true);
}

void RockScaningSystem::StopScan(platform::GameObject& obj) {
    if (obj.CompareTag(ScannableTag())) DepositOf(obj).Check(false);
}

const std::string& RockScaningSystem::ScannableTag() const {
    return player->tutorialCompleted ? rockTag : tutorTag;
}

ResourceComponent& RockScaningSystem::DepositOf(platform::GameObject& obj) const {
    if (ResourceComponent* deposit = obj.GetComponent<ResourceComponent>()) return *deposit;
    throw std::logic_error("RockScaningSystem on \"" + Owner().Path() + "\": \"" + obj.Path() +
                           "\" is tagged \"" + obj.Tag() + "\" but has no ResourceComponent");
}
