// The upgrade menu of the game screen: its three rows, the purchases and opening and closing.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "carrying/player_bag_system.h"
#include "data/player_data.h"
#include "data/upgrade_config.h"
#include "framework/bootstrap.h"
#include "interface/game_ui.h"
#include "platform/core/scene_part.h"
#include "platform/ui/material.h"
#include "progression/upgrade_system.h"

namespace {

/// Shown instead of the price and the level on a finished line.
constexpr const char* kFinished = "MAX";
/// Put before the next level's index.
constexpr std::string_view kLevelPrefix = "LEVEL ";

Vennor::Bootstrap& RunningBootstrap(const platform::Component& owner) {
    Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    if (!bootstrap || !bootstrap->PlayerData())
        throw std::logic_error(platform::DescribePart(owner) +
                               ": there is no running Bootstrap with its player record");
    return *bootstrap;
}

Vennor::PlayerData& Record(const platform::Component& owner) {
    return *RunningBootstrap(owner).PlayerData();
}

/// Whether a line at `level` can rise no further in the menu: the next level would be its last
/// entry or beyond. A level stored by a configuration with more levels lands here too, so the
/// menu never reads past the end of `values`.
bool Finished(const std::vector<MultiValue>& values, std::int32_t level) {
    const std::int64_t next = std::int64_t{level} + 1;
    return next < 0 || next >= static_cast<std::int64_t>(values.size()) - 1;
}

/// The row's buy button taking presses or not, and its image's unavailable look to match.
void ShowAvailable(platform::Button& button, bool available, int effectAmount) {
    button.Interactable(available);
    // A button of a menu never shown yet has not taken its image as its target yet.
    platform::Image* target = button.targetGraphic.Get();
    if (!target) target = button.Owner().GetComponent<platform::Image>();
    platform::Image& image = platform::RequiredPart(target, button, "targetGraphic");
    // Each button greys on its own: a material shared between rows would take the look of
    // whichever row was refreshed last.
    image.OwnMaterial().SetFloat(effectAmount, available ? 0.0f : 1.0f);
}

void WriteNumber(platform::Text& text, std::int32_t number) {
    char digits[16];
    text.text.assign(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void WriteLevel(platform::Text& text, std::int32_t level) {
    char digits[32];
    char* end = std::copy(kLevelPrefix.begin(), kLevelPrefix.end(), digits);
    end = std::to_chars(end, digits + sizeof digits, level).ptr;
    text.text.assign(digits, end);
}

/// One row: the line's values, the stored level, the row's widgets and whether the line is open
/// to purchases besides its price.
struct Row {
    const std::vector<MultiValue>& values;
    std::int32_t level;
    platform::Button& button;
    platform::Text& cost;
    platform::Text& levelText;
    bool open;
};

void Refresh(const Row& row, std::int32_t money, int effectAmount) {
    if (Finished(row.values, row.level)) {
        ShowAvailable(row.button, false, effectAmount);
        row.cost.text = kFinished;
        row.levelText.text = kFinished;
        return;
    }
    const std::int32_t next = row.level + 1;
    const std::int32_t price = row.values[static_cast<std::size_t>(next)].cost;
    ShowAvailable(row.button, row.open && money >= price, effectAmount);
    WriteNumber(row.cost, price);
    WriteLevel(row.levelText, next);
}

}  // namespace

int GameUI::EffectAmount() {
    static const int id = platform::Material::PropertyToID("_EffectAmount");
    return id;
}

UpgradeSystem& GameUI::Upgrades() const {
    return platform::RequiredPart(upgrade, *this, "upgrade (found by Init)");
}

const UpgradeConfig& GameUI::Line(const UpgradeConfig* line, const char* field) const {
    const UpgradeSystem& system = Upgrades();
    return platform::RequiredPart(line, system, field);
}

// Rows -------------------------------------------------------------------------------------------

void GameUI::CheckScan() {
    const Vennor::PlayerData& record = Record(*this);
    Refresh({Line(Upgrades().Scanner(), "scanner").Values(), record.scannerLevel,
             platform::RequiredPart(btnScanner, *this, "btnScanner"),
             platform::RequiredPart(costScan, *this, "costScan"),
             platform::RequiredPart(levelScan, *this, "levelScan"), record.tutorialCompleted},
            record.money, EffectAmount());
}

void GameUI::CheckCostume() {
    const Vennor::PlayerData& record = Record(*this);
    Refresh({Line(Upgrades().Costume(), "costume").Values(), record.costumeLevel,
             platform::RequiredPart(btnCostume, *this, "btnCostume"),
             platform::RequiredPart(costCostume, *this, "costCostume"),
             platform::RequiredPart(levelCostume, *this, "levelCostume"), record.tutorialCompleted},
            record.money, EffectAmount());
}

void GameUI::CheckStorage() {
    const Vennor::PlayerData& record = Record(*this);
    // The backpack is the tutorial's own purchase, so its row is open during the tutorial too.
    Refresh({Line(Upgrades().Storage(), "storage").Values(), record.storageLevel,
             platform::RequiredPart(btnStorage, *this, "btnStorage"),
             platform::RequiredPart(costStorage, *this, "costStorage"),
             platform::RequiredPart(levelStorage, *this, "levelStorage"), true},
            record.money, EffectAmount());
}

// Purchases --------------------------------------------------------------------------------------

namespace {

/// Raises a line from `level` through the record's property `raise` (which sends the level's
/// design event) and charges the price of the level reached (which notifies and saves); false,
/// with nothing changed, on a finished line.
bool Purchase(Vennor::PlayerData& record, const std::vector<MultiValue>& values, std::int32_t level,
              void (Vennor::PlayerData::*raise)(std::int32_t)) {
    // Only an interactable row's button buys, and the row refresh makes a finished line's
    // button not interactable; the check keeps the price read inside the line all the same.
    if (Finished(values, level)) return false;
    (record.*raise)(level + 1);
    const std::int32_t price = values[static_cast<std::size_t>(level + 1)].cost;
    record.Money(Vennor::PlayerData::Raised(record.Money(), -price));
    return true;
}

}  // namespace

void GameUI::BuyScan() {
    Vennor::PlayerData& record = Record(*this);
    if (!Purchase(record, Line(Upgrades().Scanner(), "scanner").Values(), record.scannerLevel,
                  &Vennor::PlayerData::ScannerLevel))
        return;
    Upgrades().StatsUpdate();
    CheckCostume();
    CheckScan();
    CheckStorage();
}

void GameUI::BuyCostume() {
    Vennor::PlayerData& record = Record(*this);
    if (!Purchase(record, Line(Upgrades().Costume(), "costume").Values(), record.costumeLevel,
                  &Vennor::PlayerData::CostumeLevel))
        return;
    Upgrades().StatsUpdate();
    CheckCostume();
    CheckScan();
    CheckStorage();
}

void GameUI::BuyStorage() {
    Vennor::PlayerData& record = Record(*this);
    if (!Purchase(record, Line(Upgrades().Storage(), "storage").Values(), record.storageLevel,
                  &Vennor::PlayerData::StorageLevel))
        return;
    Upgrades().StatsUpdate();
    RunningBootstrap(*this).GetSystem<PlayerBagSystem>().UpgradeBag();
    CheckCostume();
    CheckScan();
    CheckStorage();
}

// Opening and closing ----------------------------------------------------------------------------

void GameUI::OpenUpgradeMenu() {
    platform::GameObject& menu = platform::RequiredPart(upgradeMenu, *this, "upgradeMenu");
    CheckScan();
    CheckCostume();
    CheckStorage();
    const bool tutorial = !Record(*this).tutorialCompleted;
    for (const platform::Ref<platform::GameObject>& helper : helpers)
        if (platform::GameObject* hint = helper.Get()) hint->SetActive(tutorial);
    menu.SetActive(true);
}

void GameUI::CloseUpgradeMenu() {
    platform::GameObject& menu = platform::RequiredPart(upgradeMenu, *this, "upgradeMenu");
    if (Record(*this).tutorialCompleted) menu.SetActive(false);
}
