// Screens and the screen registry: opening with states, element lists, registration rules.
#include "framework/ui/ui_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/framework_fixture.h"
#include "framework/ui/ui_screen.h"

namespace framework_test {
namespace {

using ::testing::HasSubstr;
using Vennor::GameStateID;
using Vennor::UIManager;
using Vennor::UIScreen;

/// A screen class that counts its Subscribe calls.
template <int N>
class CountingScreen : public UIScreen {
    PLATFORM_CLASS(CountingScreen, UIScreen)
public:
    int subscribed = 0;
    void Subscribe() override { ++subscribed; }
};

/// Adds a screen `S` named `name` with a panel child, opening with `states`.
template <typename S>
S& AddScreen(platform::Scene& scene, const std::string& name, std::vector<GameStateID> states) {
    platform::GameObject& object = scene.CreateObject(name);
    S& screen = object.AddComponent<S>();
    screen.shouldOpenWithState = true;
    screen.statesToOpenWith = std::move(states);
    scene.CreateObject(name + "Panel", &object);
    return screen;
}

bool IsOpen(const UIScreen& screen) {
    return screen.screen->ActiveSelf();
}

class UIManagerTest : public FrameworkFixture {
protected:
    /// A game scene launching Menu then Game, with the screen manager and what `add` creates.
    void BuildGame(const std::function<void(platform::Scene&)>& add) {
        Build([&](platform::Scene& scene) {
            AddCore(scene, {GameStateID::Menu, GameStateID::Game});
            AddState(scene, GameStateID::Menu);
            AddState(scene, GameStateID::Game);
            scene.CreateObject("UI").AddComponent<UIManager>();
            add(scene);
        });
    }
};

TEST_F(UIManagerTest, AfterStartUpOnlyTheScreensOfTheLastLaunchStateAreOpen) {
    CountingScreen<1>* menu = nullptr;
    CountingScreen<2>* game = nullptr;
    CountingScreen<3>* both = nullptr;
    CountingScreen<4>* unwilling = nullptr;
    UIScreen* plain = nullptr;
    BuildGame([&](platform::Scene& scene) {
        menu = &AddScreen<CountingScreen<1>>(scene, "Menu screen", {GameStateID::Menu});
        game = &AddScreen<CountingScreen<2>>(scene, "Game screen", {GameStateID::Game});
        both = &AddScreen<CountingScreen<3>>(scene, "Both", {GameStateID::Menu, GameStateID::Game});
        unwilling = &AddScreen<CountingScreen<4>>(scene, "Unwilling", {GameStateID::Game});
        unwilling->shouldOpenWithState = false;
        plain = &AddScreen<UIScreen>(scene, "Plain", {GameStateID::Game});
    });

    EXPECT_FALSE(IsOpen(*menu));
    EXPECT_TRUE(IsOpen(*game));
    EXPECT_TRUE(IsOpen(*both));
    EXPECT_FALSE(IsOpen(*unwilling));
    EXPECT_TRUE(IsOpen(*plain));
    EXPECT_EQ(menu->subscribed, 1);
    EXPECT_EQ(&UIManager::GetUIScreen<CountingScreen<2>>(), game);

    Boot().ChangeGameState(GameStateID::Menu);
    EXPECT_TRUE(IsOpen(*menu));
    EXPECT_FALSE(IsOpen(*game));
    EXPECT_FALSE(IsOpen(*plain));
}

TEST_F(UIManagerTest, APlainScreenCannotBeFetchedByClass) {
    BuildGame(
        [](platform::Scene& scene) { AddScreen<UIScreen>(scene, "Plain", {GameStateID::Game}); });

    try {
        UIManager::GetUIScreen<UIScreen>();
        FAIL() << "a plain screen was registered";
    } catch (const std::out_of_range& error) {
        EXPECT_THAT(error.what(), HasSubstr("no screen of type UIScreen is registered"));
    }
}

TEST_F(UIManagerTest, OpenAndCloseByTypeAffectOnlyARegisteredScreen) {
    CountingScreen<1>* screen = nullptr;
    BuildGame(
        [&](platform::Scene& scene) { screen = &AddScreen<CountingScreen<1>>(scene, "S", {}); });

    UIManager::OpenScreen(typeid(CountingScreen<1>));
    EXPECT_TRUE(IsOpen(*screen));
    UIManager::CloseScreen(typeid(CountingScreen<2>));
    EXPECT_TRUE(IsOpen(*screen));
    UIManager::CloseScreen(typeid(CountingScreen<1>));
    EXPECT_FALSE(IsOpen(*screen));
}

TEST_F(UIManagerTest, ScreenFaultsAreReportedNamingTheScreen) {
    struct Case {
        const char* what;
        std::function<void(platform::Scene&)> add;
        std::string message;
    };
    const std::vector<Case> cases{
        {"two screens of one class",
         [](platform::Scene& scene) {
             AddScreen<CountingScreen<1>>(scene, "First", {});
             AddScreen<CountingScreen<1>>(scene, "Second", {});
         },
         "two screens of type"},
        {"a panel from a child that is missing",
         [](platform::Scene& scene) {
             scene.CreateObject("Bare").AddComponent<CountingScreen<2>>();
         },
         "on \"Bare\" takes its panel from its first child, but it has no children"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        BuildGame(c.add);
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }
}

class UIScreenTest : public FrameworkFixture {
protected:
    UIScreen* first = nullptr;
    UIScreen* second = nullptr;
    platform::GameObject* shared = nullptr;

    UIScreenTest() {
        Build([this](platform::Scene& scene) {
            first = &AddScreen<UIScreen>(scene, "First", {});
            second = &AddScreen<UIScreen>(scene, "Second", {});
            shared = &scene.CreateObject("Shared");
        });
    }
};

TEST_F(UIScreenTest, ElementListsApplyWhateverTheEditorSwitchesSay) {
    first->hideElementsOnOpen = false;
    first->showElementsOnHide = false;
    first->elementsToHideOnOpen = {shared};
    first->elementsToShowOnHide = {shared};

    first->Open();
    EXPECT_FALSE(shared->ActiveSelf());
    EXPECT_TRUE(IsOpen(*first));
    first->Close();
    EXPECT_TRUE(shared->ActiveSelf());
    EXPECT_FALSE(IsOpen(*first));
}

TEST_F(UIScreenTest, AnObjectInTwoScreensListsFollowsTheScreenThatActedLast) {
    first->elementsToHideOnOpen = {shared};
    second->elementsToShowOnHide = {shared};

    second->Close();
    first->Open();
    EXPECT_FALSE(shared->ActiveSelf());
    second->Close();
    EXPECT_TRUE(shared->ActiveSelf());
}

TEST_F(UIScreenTest, TheSceneSetPanelIsKeptWhenNotTakenFromAChild) {
    platform::GameObject* panel = nullptr;
    UIScreen* screen = nullptr;
    Build([&](platform::Scene& scene) {
        panel = &scene.CreateObject("Elsewhere");
        platform::GameObject& object = scene.CreateObject("Screen");
        scene.CreateObject("Child", &object);
        screen = &object.AddComponent<UIScreen>();
        screen->getScreenFromChild = false;
        screen->screen = panel;
    });

    screen->Close();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(screen->Owner().Child(0)->ActiveSelf());
}

}  // namespace
}  // namespace framework_test
