// The screen shown during play: the joystick that steers the character and the upgrade menu
// that opens in the upgrade area.
#pragma once

#include "framework/ui/ui_screen.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/joystick.h"

/// The game screen: a screen of the screen registry, fetched by its class. Its joystick is
/// read every frame by the input system; its upgrade menu is opened and closed by the upgrade
/// system as the character enters and leaves the upgrade area.
class GameUI final : public Vennor::UIScreen {
    PLATFORM_CLASS(GameUI, Vennor::UIScreen)
public:
    /// The on-screen floating joystick, set in the scene; null when the scene left it out.
    platform::Joystick* Joystick() const { return joystick.Get(); }
    /// The upgrade menu's panel, set in the scene; shown while its object is active.
    platform::GameObject* UpgradeMenu() const { return upgradeMenu.Get(); }

    /// Shows the upgrade menu. Throws the scene-part error when `upgradeMenu` is not set.
    void OpenUpgradeMenu();
    /// Hides the upgrade menu, but only once the tutorial is completed: while it runs the menu
    /// stays open. Throws the scene-part error when `upgradeMenu` is not set.
    void CloseUpgradeMenu();
    /// Plays the death overlay.
    void Die();
    /// Receives the screen position of the dying character's head (x, y in pixels, z the
    /// distance from the camera).
    void DieFXPos(const platform::Vec3& point);

    static void DeclareFields(platform::FieldList<GameUI>& fields) {
        fields.Private("joystick", &GameUI::joystick).Private("upgradeMenu", &GameUI::upgradeMenu);
    }

private:
    platform::Ref<platform::Joystick> joystick;
    platform::Ref<platform::GameObject> upgradeMenu;
};
PLATFORM_REGISTER(GameUI);
