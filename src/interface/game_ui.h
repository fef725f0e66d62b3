// The screen shown during play: the joystick, the money and backpack counters, the radiation
// bar and its warning, the settings panel, the money button, the death overlay and the upgrade
// menu, where upgrades are bought.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/ui/ui_screen.h"
#include "interface/radiation_bar.h"
#include "interface/settings_button_component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/time/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"

class UpgradeConfig;
class UpgradeSystem;

/// The game screen, a screen of the screen registry fetched by its class. It follows the player
/// record and the run record through their notifications to keep its texts, and its upgrade menu
/// charges the price, raises the level and asks the upgrade system to apply it. The upgrade
/// system opens and closes the menu as the character enters and leaves the upgrade area; while
/// the tutorial runs the menu cannot be closed and shows its hint objects.
///
/// Nothing is wired until `Init`, 0.001 s after the screen registry's Subscribe: by then every
/// game system has initialised, and the loaded money and the empty backpack, which the
/// player-loading system sends 0.1 s after its own initialisation, still reach the listeners.
class GameUI final : public Vennor::UIScreen {
    PLATFORM_CLASS(GameUI, Vennor::UIScreen)
public:
    /// Name of the delayed call that wires the screen.
    static constexpr const char* kInitCall = "Init";
    /// Name of the routine that pulses the radiation warning during the tutorial.
    static constexpr const char* kDangerRoutine = "RadiationDanger";
    /// Radiation above which the tutorial's warning shows, and below which it goes.
    static constexpr float kDangerLevel = 8.0f;
    /// What the money button adds.
    static constexpr std::int32_t kMoneyButtonAmount = 100;

    // Scene settings -----------------------------------------------------------------------------

    /// The on-screen floating joystick; null when the scene left it out.
    platform::Joystick* Joystick() const { return joystick.Get(); }
    /// The upgrade menu's panel; shown while its object is active.
    platform::GameObject* UpgradeMenu() const { return upgradeMenu.Get(); }

    static void DeclareFields(platform::FieldList<GameUI>& fields) {
        fields.Private("joystick", &GameUI::joystick)
            .Private("bar", &GameUI::bar)
            .Private("moneyValue", &GameUI::moneyValue)
            .Private("storageValue", &GameUI::storageValue)
            .Private("helpers", &GameUI::helpers)
            .Private("upgradeMenu", &GameUI::upgradeMenu)
            .Private("btnScanner", &GameUI::btnScanner)
            .Private("costScan", &GameUI::costScan)
            .Private("levelScan", &GameUI::levelScan)
            .Private("btnCostume", &GameUI::btnCostume)
            .Private("costCostume", &GameUI::costCostume)
            .Private("levelCostume", &GameUI::levelCostume)
            .Private("btnStorage", &GameUI::btnStorage)
            .Private("costStorage", &GameUI::costStorage)
            .Private("levelStorage", &GameUI::levelStorage)
            .Private("btnClose", &GameUI::btnClose)
            .Private("gear", &GameUI::gear)
            .Private("hapticBtn", &GameUI::hapticBtn)
            .Private("settingsContent", &GameUI::settingsContent)
            .Private("dieFx", &GameUI::dieFx)
            .Private("bagIsFull", &GameUI::bagIsFull)
            .Private("radiationDanger", &GameUI::radiationDanger)
            .Private("btnMoney", &GameUI::btnMoney)
            .Private("maxStorage", &GameUI::maxStorage)
            .Private("storage", &GameUI::storage)
            .Private("bagFull", &GameUI::bagFull)
            .Private("settings", &GameUI::settings)
            .Private("ready", &GameUI::ready);
    }

    // Actions ------------------------------------------------------------------------------------

    /// Schedules `Init` 0.001 s from now.
    void Subscribe() override;

    /// Refreshes the three rows, shows the tutorial's hints while it runs (hides them after),
    /// and shows the menu. Throws the scene-part error when a part of the menu is missing.
    void OpenUpgradeMenu();
    /// Hides the upgrade menu, but only once the tutorial is completed: while it runs the menu
    /// stays open. Throws the scene-part error when `upgradeMenu` is not set.
    void CloseUpgradeMenu();

    /// Plays the death overlay: `dieFx` fades in over 1.5 s, holds 1 s and fades out over 1.5 s.
    /// Returns at once. Throws the scene-part error when `dieFx` is not set.
    void Die();
    /// Takes the screen point of the character's head from the death sequence; the overlay
    /// covers the whole screen, so the point changes nothing.
    void DieFXPos(const platform::Vec3& point);

private:
    /// Looks up every part first, then wires the listeners and the buttons, shows the
    /// radiation maximum and an empty bar, hides the settings panel and shows the vibration
    /// setting. A missing part is reported before anything is wired.
    void Init();

    void MoneyChanged(std::int32_t val);
    void StorageChanged(std::int32_t val);
    void MaxStorageChanged(std::int32_t val);
    /// `val` is the radiation itself, not a fraction of the maximum.
    void RadiationBarChanged(float val);
    void RadiationMaxBarChanged(float val);

    void CheckScan();
    void CheckCostume();
    void CheckStorage();
    void BuyScan();
    void BuyCostume();
    void BuyStorage();
    void AddMoney();
    /// The gear: shows the settings panel on every other press, hides it on the others.
    void Settings();
    /// The vibration toggle was pressed: flips the stored setting (saved with the next save).
    void SetHaptic();

    /// Fades the warning in, then pulses its scale every 2.5 s until stopped.
    platform::Routine RadiationDanger();
    /// Writes "load/capacity" into the backpack counter.
    void ShowStorage();
    /// Fades the warning text to `alpha` over 1 s, replacing the fade under way.
    void FadeWarning(float alpha);
    /// The upgrade system found by Init; the scene-part error before.
    UpgradeSystem& Upgrades() const;
    /// The line `line` of the upgrade system, named `field` in messages.
    const UpgradeConfig& Line(const UpgradeConfig* line, const char* field) const;

    /// The identifier of the material property that greys out an unavailable row.
    static int EffectAmount();

    // Scene settings, as stored -----------------------------------------------------------------

    platform::Ref<platform::Joystick> joystick;
    platform::Ref<RadiationBar> bar;
    platform::Ref<platform::Text> moneyValue;
    platform::Ref<platform::Text> storageValue;
    /// Tutorial hint objects inside the upgrade menu.
    std::vector<platform::Ref<platform::GameObject>> helpers;
    platform::Ref<platform::GameObject> upgradeMenu;
    platform::Ref<platform::Button> btnScanner;
    platform::Ref<platform::Text> costScan;
    platform::Ref<platform::Text> levelScan;
    platform::Ref<platform::Button> btnCostume;
    platform::Ref<platform::Text> costCostume;
    platform::Ref<platform::Text> levelCostume;
    platform::Ref<platform::Button> btnStorage;
    platform::Ref<platform::Text> costStorage;
    platform::Ref<platform::Text> levelStorage;
    platform::Ref<platform::Button> btnClose;
    platform::Ref<platform::Button> gear;
    platform::Ref<SettingsButtonComponent> hapticBtn;
    /// Background of the settings panel.
    platform::Ref<platform::Image> settingsContent;
    /// Full-screen death overlay.
    platform::Ref<platform::Image> dieFx;
    /// The screen's full-bag indicator, faded out when the backpack stops being full.
    platform::Ref<platform::Image> bagIsFull;
    platform::Ref<platform::Text> radiationDanger;
    platform::Ref<platform::Button> btnMoney;

    // Running state ------------------------------------------------------------------------------

    /// Last known backpack capacity, for the counter.
    std::int32_t maxStorage = 0;
    /// Last known backpack load, for the counter.
    std::int32_t storage = 0;
    /// The full-bag effects have been cleared since the backpack was last full.
    bool bagFull = false;
    /// The next press of the gear shows the settings panel.
    bool settings = false;
    /// The radiation warning routine is not running.
    bool ready = true;

    // Private state ------------------------------------------------------------------------------

    /// The upgrade system, looked up by Init.
    platform::Ref<UpgradeSystem> upgrade;
    /// The warning text's fade under way, replaced by the next one.
    platform::Tween warningFade_;
    /// The notifications and presses Init wired; they end with the screen.
    std::vector<platform::Subscription> wiring_;
};
PLATFORM_REGISTER(GameUI);
