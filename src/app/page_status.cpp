/*
 * Takes a snapshot of the running game as one JSON object. Describe starts from a full set of
 * keys, those that depend on the scene set to null, and fills in what it finds by two separate
 * routes: the Bootstrap instance for the character and player record, and the GameUI in the scene
 * for the money counter and button. Neither route needs the other, so a scene with only one still
 * gives its part.
 */
#include "app/page_status.h"

#include "data/game_data.h"
#include "data/player_data.h"
#include "framework/bootstrap.h"
#include "framework/extensions/reflection_extensions.h"
#include "interface/game_ui.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/player_component.h"

namespace app {

namespace {

/// The object the game screen's declared reference `field` names, or null.
template <typename T>
T* ScreenPart(GameUI& screen, std::string_view field) {
    // The field is found by its name as text, so renaming one in GameUI calls for the same change
    // in the strings passed here.
    return Vennor::ReflectionExtensions::FetchField<platform::Ref<T>>(screen, field).Get();
}

}  // namespace

nlohmann::json PageStatus::Describe(platform::Engine& engine) {
    const platform::ScreenSize& screen = engine.Screen();
    nlohmann::json status = {{"time", engine.GetTime().time},
                             {"frames", engine.GetTime().frameCount},
                             {"screen", {screen.width, screen.height}},
                             {"position", nullptr},
                             {"money", nullptr},
                             {"moneyText", nullptr},
                             {"moneyButton", nullptr},
                             {"tutorialCompleted", nullptr}};
    if (const Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance()) {
        if (const Vennor::GameData* game = bootstrap->GameData(); game && game->player) {
            const platform::Vec3 at = game->player->Owner().Position();
            status["position"] = {at.x, at.y, at.z};
        }
        if (const Vennor::PlayerData* player = bootstrap->PlayerData()) {
            status["money"] = player->Money();
            status["tutorialCompleted"] = player->tutorialCompleted;
        }
    }
    if (GameUI* ui = engine.GetScene().FindFirst<GameUI>()) {
        if (const platform::Text* text = ScreenPart<platform::Text>(*ui, "moneyValue"))
            status["moneyText"] = text->text;
        if (const platform::Button* button = ScreenPart<platform::Button>(*ui, "btnMoney");
            button && button->Owner().ActiveInHierarchy()) {
            if (const auto* rect = button->Owner().GetComponent<platform::RectTransform>()) {
                const platform::Vec2 middle = rect->ScreenRect().Center();
                // The rectangle's y grows upwards while the result counts from the top: on a
                // screen 720 high, a middle at y 100 is given as 620.
                status["moneyButton"] = {middle.x, screen.height - middle.y};
            }
        }
    }
    return status;
}

}  // namespace app
