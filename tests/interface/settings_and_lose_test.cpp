// The settings toggle on a small scene, and the lose screen's restart on the real level.
#include <gtest/gtest.h>

#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "framework/ui/ui_manager.h"
#include "game_screen_fixture.h"
#include "interface/lose_ui.h"
#include "interface/settings_button_component.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "scene_fixture.h"

namespace {

// Presses a settings toggle on a small object, then restarts the real level from the lose screen.
// Init sets the toggle's state; a press flips its value, raises OnClick and only then updates the
// Off icon, and the listener added in SetUp counts presses and checks that order. The restart
// replaces the whole scene, so the second test looks its objects up again afterwards and compares
// the record, the counter and the screens with what it set before.
class SettingsButtonTest : public SceneFixture {
protected:
    platform::Button* button = nullptr;
    platform::Image* face = nullptr;
    platform::Image* off = nullptr;
    SettingsButtonComponent* toggle = nullptr;
    int clicks = 0;

    void SetUp() override {
        Build([&](platform::Scene& scene) {
            platform::GameObject& object = scene.CreateObject("Toggle");
            face = &object.AddComponent<platform::Image>();
            button = &object.AddComponent<platform::Button>();
            toggle = &object.AddComponent<SettingsButtonComponent>();
            off = &object.CreateChild("Off").AddComponent<platform::Image>();
            toggle->offIcon = off;
        });
        // After Init(true) the icon is inactive. A press makes the value false while the icon is
        // still inactive, so the two agree inside the listener; had the icon changed first, it
        // would be active against a false value.
        Keep(toggle->OnClick.Add([this] {
            ++clicks;
            // Raised before the icon changes.
            EXPECT_EQ(off->Owner().ActiveSelf(), toggle->value);
        }));
    }
};

TEST_F(SettingsButtonTest, InitWithTheSettingOnHidesTheIconAndEachPressFlipsIt) {
    toggle->Init(true);
    EXPECT_FALSE(off->Owner().ActiveSelf());
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(off->Owner().ActiveSelf());
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(off->Owner().ActiveSelf());

    // Init can be called again after presses and sets the icon from its argument, whatever state
    // they left.
    toggle->Init(false);
    EXPECT_TRUE(off->Owner().ActiveSelf());
}

TEST_F(SettingsButtonTest, FadingOutLeavesTheButtonTakingPresses) {
    toggle->Init(false);
    // Fading changes only the alphas of the two images. The Off icon stays active and the button
    // stays interactable, so an invisible toggle still answers a press.
    toggle->Fade(false, 0.5f);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(face->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(off->Alpha(), 0.0f);
    EXPECT_TRUE(off->Owner().ActiveSelf());
    EXPECT_TRUE(button->Interactable());
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
    // The press above switched the setting on and so made the Off icon inactive; its alpha must
    // come back to 1 all the same, ready for the next time it is shown.
    toggle->Fade(true, 0.5f);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(face->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(off->Alpha(), 1.0f);
}

TEST_F(SettingsButtonTest, ADisabledToggleHearsNoPress) {
    toggle->Init(true);
    toggle->Enabled(false);
    // The button itself still takes the press; it is the disabled toggle that no longer listens to
    // it.
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(clicks, 0);
    toggle->Enabled(true);
    ASSERT_TRUE(button->Click());
    // Exactly 1: the press made while disabled is not delivered late, and enabling again does not
    // listen twice.
    EXPECT_EQ(clicks, 1);
}

class LoseScreenTest : public interface_test::GameScreenFixture {};

TEST_F(LoseScreenTest, RestartReloadsTheLevelAndKeepsTheProgress) {
    Vennor::PlayerData record;
    record.tutorialCompleted = true;
    record.storageLevel = 2;
    Start(record);
    Record().Money(77);
    // Not saved on its own: the restart's save takes it along.
    Record().hapticEnabled = false;
    LoseUI& lose = Vennor::UIManager::GetUIScreen<LoseUI>();
    EXPECT_FALSE(lose.screen->ActiveSelf());
    lose.Open();
    platform::GameObject* restart = GetScene().Find("Canvas/LoseUI/Panel/Restart");
    ASSERT_NE(restart, nullptr);
    GetScene().CreateObject("LeftOver");  // gone once the level is loaded afresh
    ASSERT_TRUE(restart->GetComponent<platform::Button>()->Click());
    // Gives the reload time to finish. The lose screen and restart button found above belong to
    // the old scene, so they are not used after this point.
    StepSeconds(0.2);

    EXPECT_EQ(engine.LoadedSceneIndex(), 0);
    EXPECT_EQ(GetScene().Find("LeftOver"), nullptr);
    EXPECT_EQ(Record().money, 77);
    EXPECT_EQ(Record().storageLevel, 2);
    EXPECT_FALSE(Record().hapticEnabled);
    EXPECT_TRUE(Record().tutorialCompleted);
    // The record kept its money, but the counter is a new object after the reload, so this shows
    // that the new screen was wired and filled in.
    EXPECT_EQ(TextAt("MoneyCounter/Value"), "77");
    EXPECT_TRUE(GetScene().Find("Canvas/GameUI/Panel")->ActiveSelf());
    EXPECT_FALSE(Vennor::UIManager::GetUIScreen<LoseUI>().screen->ActiveSelf());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
