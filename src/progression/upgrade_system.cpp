/*
 * Turns three stored upgrade levels into the run's limits and opens or closes the upgrade menu as
 * the character enters or leaves the upgrade area. StatsUpdate does the applying: Level picks each
 * line's entry and corrects the stored number, the results go to the game state, the scanner and
 * the model, then listeners are told and the game is saved. OnInit runs it once before it
 * subscribes to the zone volume, so the limits are in place before the menu can open.
 */
#include "progression/upgrade_system.h"

#include <cmath>
#include <limits>
#include <string>

#include "framework/bootstrap.h"
#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"
#include "platform/core/scene_part.h"
#include "player/player_component.h"
#include "player/player_model_contoller.h"
#include "player/scanner_component.h"
#include "player/trigger_listener_component.h"
#include "progression/stored_index.h"

void UpgradeSystem::OnInit() {
    StatsUpdate();
    PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    TriggerListenerComponent& zone =
        platform::RequiredPart(rig.ZoneTriggerListener(), rig, "zoneTriggerListener");
    onEnter_ = zone.OnEnterEvent.Add([this](platform::GameObject& obj) { Enter(obj); });
    onExit_ = zone.OnExitEvent.Add([this](platform::GameObject& obj) { Exit(obj); });
}

void UpgradeSystem::StatsUpdate() {
    // Everything is looked up before anything changes, so a scene fault leaves the run as it was.
    const UpgradeConfig& scanLine = platform::RequiredPart(scanner, *this, "scanner");
    const UpgradeConfig& costumeLine = platform::RequiredPart(costume, *this, "costume");
    const UpgradeConfig& storageLine = platform::RequiredPart(storage, *this, "storage");
    PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    ScannerComponent& beam = platform::RequiredPart(rig.Scanner(), rig, "scanner");
    PlayerModelContoller& model = platform::RequiredPart(rig.Model(), rig, "model");
    // Level takes the stored number by reference and may rewrite it, so the costume call below
    // passes on a level already in range.
    const MultiValue& scan = Level(scanLine, "scanner", "scannerLevel", player->scannerLevel);
    const MultiValue& suit = Level(costumeLine, "costume", "costumeLevel", player->costumeLevel);
    const MultiValue& bag = Level(storageLine, "storage", "storageLevel", player->storageLevel);

    game->ScanSize(scan.value);
    game->RadiationMaxValue(suit.value);
    game->MaxStorage(Capacity(bag.value));
    // Reads the scan size back from the game state, so it has to follow the ScanSize call above.
    beam.Resize(game->ScanSize());
    model.SetCostumeLevel(static_cast<std::int32_t>(costumeLine.Values().size()),
                          player->costumeLevel);
    // Listeners run after all three limits are applied and before the save.
    OnUpgrade.Raise();
    if (Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance()) bootstrap->SaveGame();
}

// 7.9 gives 7, -7.9 gives -7 and 3e9 gives 2147483647.
std::int32_t UpgradeSystem::Capacity(float value) {
    // 2^31 is exact in a float; every float below it in size truncates into the range.
    constexpr float kLimit = 2147483648.0f;
    // NaN fails both comparisons below, and converting it to an integer is undefined behaviour.
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<std::int32_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

const MultiValue& UpgradeSystem::Level(const UpgradeConfig& line, std::string_view lineField,
                                       std::string_view levelField, std::int32_t& stored) const {
    const std::vector<MultiValue>& values = line.Values();
    // Without this check an empty line would get level 0 and read past the end of the list.
    if (values.empty()) throw platform::ScenePartError(*this, lineField, "has no levels");
    // The menu stops a line at its last level but one; a single-level line has only level 0.
    const std::int32_t highest =
        values.size() >= 2 ? static_cast<std::int32_t>(values.size()) - 2 : 0;
    // With five values the highest level is 3: a stored 7 becomes 3 and a stored -1 becomes 0.
    stored = NearestStoredIndex(levelField, stored, 0, highest, "the line's levels");
    return values[static_cast<std::size_t>(stored)];
}

void UpgradeSystem::Enter(platform::GameObject& obj) {
    if (obj.CompareTag(kUpgradeTag)) Vennor::UIManager::GetUIScreen<GameUI>().OpenUpgradeMenu();
}

void UpgradeSystem::Exit(platform::GameObject& obj) {
    if (obj.CompareTag(kUpgradeTag)) Vennor::UIManager::GetUIScreen<GameUI>().CloseUpgradeMenu();
}
