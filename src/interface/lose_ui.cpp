/*
 * Ties the restart button's press to the bootstrap's GameRestart, holding the subscription in the
 * screen.
 */
#include "interface/lose_ui.h"

#include <stdexcept>

#include "framework/bootstrap.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"

void LoseUI::Subscribe() {
    UIScreen::Subscribe();
    platform::Button* button = restart.Get();
    if (!button) {
        // The error is built only for its message and is not thrown, so Subscribe returns
        // normally.
        platform::Log::Error(platform::ScenePartError(*this, "restart", "is not set").what());
        return;
    }
    pressed_ = button->onClick.Add([this] { Restart(); });
}

void LoseUI::Restart() {
    Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    if (!bootstrap)
        throw std::logic_error(platform::DescribePart(*this) + ": no Bootstrap to restart");
    bootstrap->GameRestart(0);
}
