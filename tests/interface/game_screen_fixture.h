// Fixture for the game screen on the real level: a stored record, the level started and the
// screen wired, and short ways to reach the screen's widgets by their place in the level.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/level_fixture.h"
#include "data/game_data.h"
#include "data/player_data.h"
#include "framework/bootstrap.h"
#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/material.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace interface_test {

class GameScreenFixture : public content_test::LevelFixture {
protected:
    /// Where the game screen's widgets sit in the level.
    static constexpr const char* kPanel = "Canvas/GameUI/Panel/";

    /// Stores `record`, loads the level and runs past the screen's set-up and the loaded values
    /// the player-loading system sends.
    void Start(const Vennor::PlayerData& record = {}) {
        StoreRecord(record);
        LoadLevel();
        StepSeconds(0.2);
    }

    GameUI& Screen() { return Vennor::UIManager::GetUIScreen<GameUI>(); }
    Vennor::PlayerData& Record() { return *Vennor::Bootstrap::Instance()->PlayerData(); }
    Vennor::GameData& Run() { return *Vennor::Bootstrap::Instance()->GameData(); }

    /// The object at `path` below the game screen's panel; fails the test when there is none.
    platform::GameObject& At(const std::string& path) {
        platform::GameObject* object = GetScene().Find(kPanel + path);
        if (!object) {
            ADD_FAILURE() << "no object at " << kPanel << path;
            throw std::logic_error("no object at " + path);
        }
        return *object;
    }
    template <typename T>
    T& Part(const std::string& path) {
        T* part = At(path).GetComponent<T>();
        if (!part) {
            ADD_FAILURE() << "no " << typeid(T).name() << " at " << path;
            throw std::logic_error("missing part at " + path);
        }
        return *part;
    }
    const std::string& TextAt(const std::string& path) { return Part<platform::Text>(path).text; }
    /// Where the widget at `path` lies on the screen now.
    platform::UiRect RectOf(const std::string& path) {
        return Part<platform::RectTransform>(path).ScreenRect();
    }

    /// The unavailable look of a button's image: its material's "_EffectAmount".
    static float Greyed(const platform::Button& button) {
        static const int id = platform::Material::PropertyToID("_EffectAmount");
        const platform::Material* material =
            button.Owner().GetComponent<platform::Image>()->DrawnMaterial();
        return material ? material->GetFloat(id) : 0.0f;
    }
};

}  // namespace interface_test
