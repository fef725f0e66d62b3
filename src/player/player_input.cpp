/*
 * Turns the joystick found in OnInit into a steering vector in the shared record, where
 * PlayerAnimator reads its length.
 */
#include "player/player_input.h"

#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"
#include "platform/core/scene_part.h"

void PlayerInput::OnInit() {
    const GameUI& screen = Vennor::UIManager::GetUIScreen<GameUI>();
    joystick = &platform::RequiredPart(screen.Joystick(), screen, "joystick");
}

void PlayerInput::OnUpdate() {
    // Zero is written before returning, since otherwise the last direction would stay in the
    // record.
    if (game->stopMoving) {
        game->playerInput = platform::Vec2(0.0f);
        return;
    }
    const platform::Vec2 direction = joystick->Direction();
    // A zero direction has no length to scale; it stays (0, 0).
    game->playerInput = direction == platform::Vec2(0.0f) ? direction : glm::normalize(direction);
}
