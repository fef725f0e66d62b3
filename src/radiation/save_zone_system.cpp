/*
 * Ties the rig's zone volume to the scanner: OnInit checks the parts, sets the starting state and
 * then subscribes, and from then on each crossing runs Enter or Exit, which act only when Switches
 * lets the crossing through.
 */
#include "radiation/save_zone_system.h"

#include "platform/core/scene_part.h"
#include "player/player_component.h"
#include "player/player_model_contoller.h"
#include "player/scanner_component.h"
#include "player/trigger_listener_component.h"

void SaveZoneSystem::OnInit() {
    const PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    PlayerModelContoller& model = platform::RequiredPart(rig.Model(), rig, "model");
    ScannerComponent& scanner = platform::RequiredPart(rig.Scanner(), rig, "scanner");
    TriggerListenerComponent& zone =
        platform::RequiredPart(rig.ZoneTriggerListener(), rig, "zoneTriggerListener");
    // Checked together with the parts above, before a member or the model changes, so a failed
    // set-up leaves no subscription behind.
    platform::RequireSetting(*this, !saveZoneTag.empty(), "saveZoneTag", "is empty");
    model_ = &model;
    scanner_ = &scanner;
    model.ShowScanner();
    scanner.Enabled(false);
    onEnter_ = zone.OnEnterEvent.Add([this](platform::GameObject& obj) { Enter(obj); });
    onExit_ = zone.OnExitEvent.Add([this](platform::GameObject& obj) { Exit(obj); });
}

void SaveZoneSystem::Enter(platform::GameObject& obj) {
    if (!Switches(obj)) return;
    model_->HidePickAxe();
    scanner_->Enabled(false);
}

void SaveZoneSystem::Exit(platform::GameObject& obj) {
    if (!Switches(obj)) return;
    model_->ShowScanner();
    scanner_->Enabled(true);
}

bool SaveZoneSystem::Switches(const platform::GameObject& obj) const {
    // Tested at the moment of the crossing: cubes picked up or put down between two crossings
    // switch nothing here.
    return !game->stackActive && obj.CompareTag(saveZoneTag);
}
