#include "player/player_input.h"

#include <stdexcept>

#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"

void PlayerInput::OnInit() {
    GameUI& screen = Vennor::UIManager::GetUIScreen<GameUI>();
    joystick = screen.Joystick();
    if (!joystick)
        throw std::logic_error("PlayerInput on \"" + Owner().Path() + "\": GameUI on \"" +
                               screen.Owner().Path() + "\" has no joystick set");
}

void PlayerInput::OnUpdate() {
    if (game->stopMoving) {
        game->playerInput = platform::Vec2(0.0f);
        return;
    }
    const platform::Vec2 direction = joystick->Direction();
    // A zero direction has no length to scale; it stays (0, 0).
    game->playerInput = direction == platform::Vec2(0.0f) ? direction : glm::normalize(direction);
}
