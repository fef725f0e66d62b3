// The state installer: which systems a state holds, borrowed states, launch settings, faults.
#include "framework/installers/game_state_installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/framework_fixture.h"

namespace framework_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Vennor::GameStateComponent;
using Vennor::GameStateID;

/// Records only OnInit, which shows a state's systems in pipeline order.
template <int N>
class InitRecorder : public Vennor::GameSystem {
    PLATFORM_CLASS(InitRecorder, Vennor::GameSystem)
public:
    // AddSystem replaces this default, so the records usually show the label a test chose.
    std::string label = "i" + std::to_string(N);
    // Records the bare label without a hook name, so expected lists read as plain sequences of
    // systems.
    void OnInit() override { gCalls.push_back(label); }
};

class GameStateInstallerTest : public FrameworkFixture {
protected:
    /// Makes the state of `object` borrow `begin` and `end`.
    static void Borrow(platform::GameObject& object, std::vector<GameStateID> begin,
                       std::vector<GameStateID> end) {
        // The object must already carry its GameStateComponent, as those from AddState do, because
        // the pointer is not checked. Call this inside the Build callback, before the installer
        // reads the lists.
        auto& state = *object.GetComponent<GameStateComponent>();
        state.useAdditionalStates = true;
        state.additionalStatesInTheBegining = std::move(begin);
        state.additionalStatesInTheEnd = std::move(end);
    }
};

// The walk goes depth first with a parent before its children, so "grandchild" comes between the
// systems of "Pair" and "last". The order of creation decides among siblings.
TEST_F(GameStateInstallerTest, AStateHoldsTheFirstSystemOfEverySwitchedOnObjectBeneathIt) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& state = AddState(scene, GameStateID::Game);
        AddSystem<InitRecorder<1>>(scene, state, "top");
        platform::GameObject& off = scene.CreateObject("Off", &state);
        // Switching off this object also hides the one beneath it, whose own switch is still on.
        off.SetActive(false);
        AddSystem<InitRecorder<2>>(scene, off, "under switched-off");
        platform::GameObject& pair = scene.CreateObject("Pair", &state);
        pair.AddComponent<InitRecorder<3>>().label = "first on object";
        // Only the first system on an object is taken, so this one is left out although its object
        // is active. Its children are still searched.
        pair.AddComponent<InitRecorder<4>>().label = "second on object";
        AddSystem<InitRecorder<5>>(scene, pair, "grandchild");
        AddSystem<InitRecorder<6>>(scene, state, "last");
    });

    EXPECT_THAT(gCalls, ElementsAre("top", "first on object", "grandchild", "last"));
    // The names confirm that systems 2 and 4 are not held at all, which a missing OnInit call
    // alone would not prove.
    EXPECT_THAT(GetScene().FindFirst<GameStateComponent>()->SystemNames(),
                ElementsAre(HasSubstr("InitRecorder<1>"), HasSubstr("InitRecorder<3>"),
                            HasSubstr("InitRecorder<5>"), HasSubstr("InitRecorder<6>")));
}

TEST_F(GameStateInstallerTest, ANestedStatesSystemsBelongToBothStates) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Menu, GameStateID::Game});
        platform::GameObject& outer = AddState(scene, GameStateID::Menu);
        AddSystem<StateHookSystem<1>>(scene, outer, "a");
        AddSystem<StateHookSystem<2>>(scene, AddState(scene, GameStateID::Game, &outer), "b");
    });

    // "b" is held by both states, so it gets OnGameStart twice, once for each. OnInit is also
    // tracked by state and not by system: "b" receives it with Menu and again with Game. Within a
    // state, one hook runs through all systems before the next hook starts.
    EXPECT_THAT(gCalls, ElementsAre("a.OnGameStart", "b.OnGameStart", "b.OnGameStart", "a.OnInit",
                                    "b.OnInit", "a.OnStateEnter", "b.OnStateEnter", "a.OnStateExit",
                                    "b.OnStateExit", "b.OnInit", "b.OnStateEnter"));
}

TEST_F(GameStateInstallerTest, BorrowedStatesContributeTheirOwnSystemsOneLevelDeep) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& p = AddState(scene, GameStateID::Menu);
        AddSystem<InitRecorder<1>>(scene, p, "p");
        // Menu borrows Win, but Game, which borrows Menu, receives only Menu's own "p". The system
        // "s" therefore stays out of the result.
        Borrow(p, {GameStateID::Win}, {});
        platform::GameObject& q = AddState(scene, GameStateID::Game);
        AddSystem<InitRecorder<2>>(scene, q, "q");
        // Pause is created only after this line. That works because the lists hold IDs, which are
        // resolved once the scene is complete.
        Borrow(q, {GameStateID::Menu}, {GameStateID::Pause});
        AddSystem<InitRecorder<3>>(scene, AddState(scene, GameStateID::Pause), "r");
        AddSystem<InitRecorder<4>>(scene, AddState(scene, GameStateID::Win), "s");
    });

    EXPECT_THAT(gCalls, ElementsAre("p", "q", "r"));
}

// A borrowed state is not checked against the borrower. Game's own system is placed in front and
// then follows again as its own, so every hook reaches it twice.
TEST_F(GameStateInstallerTest, AStateBorrowingItselfRunsItsSystemsTwice) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& q = AddState(scene, GameStateID::Game);
        AddSystem<InitRecorder<1>>(scene, q, "q");
        Borrow(q, {GameStateID::Game}, {});
    });

    EXPECT_THAT(gCalls, ElementsAre("q", "q"));
}

TEST_F(GameStateInstallerTest, BorrowedListsAreIgnoredUnlessSwitchedOn) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& q = AddState(scene, GameStateID::Game);
        AddSystem<InitRecorder<1>>(scene, q, "q");
        // No object defines Settings. If the list were read, the start-up would stop with a fault,
        // so the single "q" shows that the IDs are not even looked up.
        Borrow(q, {GameStateID::Settings}, {});
        q.GetComponent<GameStateComponent>()->useAdditionalStates = false;
    });

    EXPECT_THAT(gCalls, ElementsAre("q"));
}

TEST_F(GameStateInstallerTest, WithoutTheArrayOnlyTheFirstStateIsLaunched) {
    Build([](platform::Scene& scene) {
        auto& installer =
            *AddCore(scene, {GameStateID::Menu}).GetComponent<Vennor::GameStateInstaller>();
        // AddCore switched the array on and put Menu in it. With the switch off that entry is
        // ignored and `firstGameState` decides alone.
        installer.useArray = false;
        installer.firstGameState = GameStateID::Game;
        AddSystem<InitRecorder<1>>(scene, AddState(scene, GameStateID::Menu), "menu");
        AddSystem<InitRecorder<2>>(scene, AddState(scene, GameStateID::Game), "game");
    });

    EXPECT_THAT(gCalls, ElementsAre("game"));
    EXPECT_EQ(Boot().GetCurrentGamestateID(), GameStateID::Game);
    // Only one state has been entered, so there is no earlier one to return; asking for it throws
    // instead of yielding some default ID.
    EXPECT_THROW(Boot().GetLastGamestateID(), std::logic_error);
}

TEST_F(GameStateInstallerTest, SceneFaultsStopTheStartUpWithAMessageNamingThem) {
    struct Case {
        const char* what;
        std::function<void(platform::Scene&)> build;
        std::string message;
    };
    const std::vector<Case> cases{
        {"two components for one state",
         [](platform::Scene& scene) {
             AddCore(scene, {GameStateID::Game});
             // A valid system has to be present, or an empty record of hooks would prove nothing.
             AddSystem<StateHookSystem<1>>(scene, AddState(scene, GameStateID::Game), "a");
             // The message names both objects, the one found first and then the second, so either
             // can be located in the scene.
             scene.CreateObject("Again").AddComponent<GameStateComponent>().id = GameStateID::Game;
         },
         "state Game is defined twice: on \"Game\" and on \"Again\""},
        {"a borrowed state nobody defines",
         [](platform::Scene& scene) {
             AddCore(scene, {GameStateID::Game});
             platform::GameObject& q = AddState(scene, GameStateID::Game);
             AddSystem<StateHookSystem<1>>(scene, q, "a");
             Borrow(q, {}, {GameStateID::Shop});
         },
         "borrows state Shop, which no GameStateComponent defines"},
    };
    for (const Case& c : cases) {
        // Build does not pass the fault on as an exception. The log is where it surfaces, so the
        // capture must be running beforehand.
        LogCapture log;
        // Without this, hooks recorded in one case would be blamed on the next.
        gCalls.clear();
        Build(c.build);
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
        // The fault is found before any hook is called: not even OnGameStart has run.
        EXPECT_THAT(gCalls, IsEmpty()) << c.what;
    }
}

}  // namespace
}  // namespace framework_test
