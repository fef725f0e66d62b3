#include "player/player_loading_system.h"

#include <stdexcept>

#include "framework/bootstrap.h"
#include "platform/analytics/analytics.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/scene/scene.h"
#include "player/player_component.h"

void PlayerLoadingSystem::OnInit() {
    // The tween engine is made with the engine and ready with its default settings, so there is
    // nothing to set up for it here.
    platform::GameObject* character = GetEngine().GetScene().FindWithTag(playerTag);
    if (!character)
        throw std::logic_error(platform::DescribePart(*this) + ": no active object is tagged \"" +
                               playerTag + "\"");
    PlayerComponent* rig = character->GetComponent<PlayerComponent>();
    if (!rig)
        throw std::logic_error(platform::DescribePart(*this) + ": \"" + character->Path() +
                               "\", tagged \"" + playerTag + "\", has no PlayerComponent");
    game->player = rig;
    Invoke("Init", kInitDelay, [this] { Init(); });
}

void PlayerLoadingSystem::Init() {
    // Assigning the money its own value is what shows the loaded amount: the screen hears it.
    player->Money(player->Money());
    // A load is never carried over from an earlier run.
    player->Storage(0);
    if (!player->firstLaunce) return;
    platform::Engine& engine = GetEngine();
    if (engine.HasService<platform::Analytics>())
        engine.Service<platform::Analytics>().DesignEvent("first_game_launch");
    player->hapticEnabled = true;
    player->firstLaunce = false;
    if (Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance()) bootstrap->SaveGame();
}
