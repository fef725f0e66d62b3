// The screen shown during play. For now it carries the joystick that steers the character.
#pragma once

#include "framework/ui/ui_screen.h"
#include "platform/core/field_types.h"
#include "platform/ui/joystick.h"

/// The game screen: a screen of the screen registry, fetched by its class. Its joystick is
/// read every frame by the input system.
class GameUI final : public Vennor::UIScreen {
    PLATFORM_CLASS(GameUI, Vennor::UIScreen)
public:
    /// The on-screen floating joystick, set in the scene; null when the scene left it out.
    platform::Joystick* Joystick() const { return joystick.Get(); }

    static void DeclareFields(platform::FieldList<GameUI>& fields) {
        fields.Private("joystick", &GameUI::joystick);
    }

private:
    platform::Ref<platform::Joystick> joystick;
};
PLATFORM_REGISTER(GameUI);
