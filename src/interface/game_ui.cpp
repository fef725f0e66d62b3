#include "interface/game_ui.h"

#include "data/player_data.h"
#include "framework/bootstrap.h"
#include "platform/core/scene_part.h"

void GameUI::OpenUpgradeMenu() {
    platform::RequiredPart(upgradeMenu, *this, "upgradeMenu").SetActive(true);
}

void GameUI::CloseUpgradeMenu() {
    platform::GameObject& menu = platform::RequiredPart(upgradeMenu, *this, "upgradeMenu");
    const Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    if (bootstrap && bootstrap->PlayerData() && bootstrap->PlayerData()->tutorialCompleted)
        menu.SetActive(false);
}

void GameUI::Die() {}

void GameUI::DieFXPos(const platform::Vec3&) {}
