// The lose screen: a screen with one button that restarts the game.
#pragma once

#include "framework/ui/ui_screen.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/ui/button.h"

/// Shown in the game states the scene binds it to. Its restart button ends the game, which saves
/// the player record, and loads the first scene again, so the progress carries over.
class LoseUI final : public Vennor::UIScreen {
    PLATFORM_CLASS(LoseUI, Vennor::UIScreen)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The restart button.
    platform::Ref<platform::Button> restart;

    static void DeclareFields(platform::FieldList<LoseUI>& fields) {
        fields.Private("restart", &LoseUI::restart);
    }

    // Actions ------------------------------------------------------------------------------------

    /// Listens to the restart button. A screen without one is logged and stays without the
    /// action, so the other screens still start.
    void Subscribe() override;

private:
    /// The restart handler: restarts with the scene of build index 0.
    void Restart();

    // Private state ------------------------------------------------------------------------------

    /// The restart button's presses.
    platform::Subscription pressed_;
};
PLATFORM_REGISTER(LoseUI);
