// Screens and the screen registry: opening with states, element lists, registration rules.
#include "framework/ui/ui_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
    // Each N is a class of its own, which the registry needs to tell screens apart. The logged
    // name leaves N out, so in a message the object's name is what identifies the screen.
    PLATFORM_CLASS(CountingScreen, UIScreen)
public:
    // Shows whether the screen was set up: 1 after a normal start, 0 for a screen that was left
    // out.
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
    // The first child becomes the screen's panel while getScreenFromChild keeps its default.
    // Without this child the screen would be reported and left out.
    scene.CreateObject(name + "Panel", &object);
    return screen;
}

// Looks at the panel, not at the screen's own object, and follows the pointer unchecked: pass a
// screen whose panel has been set.
bool IsOpen(const UIScreen& screen) {
    return screen.screen->ActiveSelf();
}

class UIManagerTest : public FrameworkFixture {
protected:
    /// A game scene launching Menu then Game, with the screen manager and what `add` creates.
    void BuildGame(const std::function<void(platform::Scene&)>& add) {
        Build([&](platform::Scene& scene) {
            // With two launch states, start-up passes through Menu before it settles on Game, so a
            // menu screen must be shut again by the time Build returns.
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
        // Listed for both states, so it must end up open after the change from Menu to Game:
        // closing for the state left must not come after opening for the state entered.
        both = &AddScreen<CountingScreen<3>>(scene, "Both", {GameStateID::Menu, GameStateID::Game});
        unwilling = &AddScreen<CountingScreen<4>>(scene, "Unwilling", {GameStateID::Game});
        // AddScreen has switched this on; with it off, a matching state in the list is not enough
        // to open the screen.
        unwilling->shouldOpenWithState = false;
        plain = &AddScreen<UIScreen>(scene, "Plain", {GameStateID::Game});
    });

    EXPECT_FALSE(IsOpen(*menu));
    EXPECT_TRUE(IsOpen(*game));
    EXPECT_TRUE(IsOpen(*both));
    EXPECT_FALSE(IsOpen(*unwilling));
    EXPECT_TRUE(IsOpen(*plain));
    // Two states were entered during start-up, yet Subscribe ran once: it belongs to the set-up,
    // not to each opening.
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

    // EXPECT_THROW would check the exception's type alone; catching it here lets the message be
    // checked as well.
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
    // No screen of this class exists. Closing it is quietly ignored, where GetUIScreen would
    // throw, and the open screen shows that no other one was closed instead.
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
         "CountingScreen on \"Bare\": screen is not set: getScreenFromChild takes the first "
         "child, and the object has none"},
        {"a panel that is not set",
         [](platform::Scene& scene) {
             // With the switch off nothing is taken from a child, and since the scene sets no
             // panel either, `screen` stays null.
             scene.CreateObject("Unset").AddComponent<CountingScreen<2>>().getScreenFromChild =
                 false;
         },
         "CountingScreen on \"Unset\": screen is not set; the screen is left out"},
    };
    for (const Case& c : cases) {
        // Must exist before the build, because the faults are logged during start-up; a new
        // capture for each case keeps an earlier message from passing a later one.
        LogCapture log;
        BuildGame(c.add);
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }
}

TEST_F(UIManagerTest, AScreenWithoutAPanelIsReportedOnceAndLeftOutWhileTheOthersWork) {
    LogCapture log;
    CountingScreen<1>* bare = nullptr;
    CountingScreen<2>* game = nullptr;
    BuildGame([&](platform::Scene& scene) {
        bare = &scene.CreateObject("Bare").AddComponent<CountingScreen<1>>();
        // Asks to open with Game, so the manager would run into the missing panel on entering that
        // state if the screen were still in its list.
        bare->shouldOpenWithState = true;
        bare->statesToOpenWith = {GameStateID::Game};
        game = &AddScreen<CountingScreen<2>>(scene, "Game screen", {GameStateID::Game});
    });

    Boot().ChangeGameState(GameStateID::Menu);
    EXPECT_FALSE(IsOpen(*game));
    Boot().ChangeGameState(GameStateID::Game);
    EXPECT_TRUE(IsOpen(*game));

    // One line has to cover start-up and both state changes, although Game is entered twice.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& line) { return line.find("Bare") != line.npos; }),
              1);
    EXPECT_EQ(bare->subscribed, 0);
    EXPECT_THROW(UIManager::GetUIScreen<CountingScreen<1>>(), std::out_of_range);
    EXPECT_EQ(game->subscribed, 1);
}

TEST_F(UIManagerTest, ADestroyedManagerLeavesNoListenerOnTheStateNotifications) {
    CountingScreen<1>* game = nullptr;
    BuildGame([&](platform::Scene& scene) {
        game = &AddScreen<CountingScreen<1>>(scene, "Game screen", {GameStateID::Game});
    });
    // Counted while the manager still listens, so its removal must lower each count by exactly
    // one.
    const std::size_t enters = Boot().StateEnterEvent.Count();
    const std::size_t exits = Boot().StateExitEvent.Count();

    engine.Destroy(GetScene().FindFirst<UIManager>()->Owner());
    Step();  // the manager's memory goes at the end of the frame

    EXPECT_EQ(Boot().StateEnterEvent.Count(), enters - 1);
    EXPECT_EQ(Boot().StateExitEvent.Count(), exits - 1);
    Boot().ChangeGameState(GameStateID::Menu);
    // Leaving Game would normally close this screen. It stays open because the listener is gone,
    // while the screen itself, on an object of its own, outlives the manager.
    EXPECT_TRUE(IsOpen(*game));
}

class UIScreenTest : public FrameworkFixture {
protected:
    UIScreen* first = nullptr;
    UIScreen* second = nullptr;
    platform::GameObject* shared = nullptr;

    // There is no core and no screen manager here: the tests call Open and Close directly, and a
    // screen must find its panel by itself.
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
    // One object on both lists makes each call visible: Open turns it off and Close turns it on
    // again.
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
    // This screen is closed already, yet Close applies its list again. Skipping the call for a
    // closed screen would leave the object hidden.
    second->Close();
    EXPECT_TRUE(shared->ActiveSelf());
}

TEST_F(UIScreenTest, TheSceneSetPanelIsKeptWhenNotTakenFromAChild) {
    platform::GameObject* panel = nullptr;
    UIScreen* screen = nullptr;
    Build([&](platform::Scene& scene) {
        panel = &scene.CreateObject("Elsewhere");
        platform::GameObject& object = scene.CreateObject("Screen");
        // A decoy: if the first child were taken in spite of the switch, Close would turn this
        // object off and leave the panel on.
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
