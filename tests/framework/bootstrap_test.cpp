// The Bootstrap: start-up order, the registry, state changes, frame dispatch, restart.
#include "framework/bootstrap.h"

#include <gtest/gtest.h>

#include "data/game_config.h"
#include "framework/framework_fixture.h"
#include "framework/installers/installer.h"

namespace framework_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Vennor::Bootstrap;
using Vennor::GameStateID;

/// Counts the per-frame hooks.
class FrameCounter : public Vennor::GameSystem {
    PLATFORM_CLASS(FrameCounter, Vennor::GameSystem)
public:
    int updates = 0, lateUpdates = 0, fixedUpdates = 0;
    void OnUpdate() override { ++updates; }
    void OnLateUpdate() override { ++lateUpdates; }
    void OnFixedUpdate() override { ++fixedUpdates; }
};

/// Counts the engine's fixed steps, to compare with the fixed-step pipeline.
class FixedStepCounter : public platform::Component {
    // A plain component that the engine steps itself, without the Bootstrap, which makes it an
    // independent measure for the fixed-step count.
    PLATFORM_CLASS(FixedStepCounter, platform::Component)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

/// Copies its injected records when the game starts.
class CapturesAtStart : public Vennor::GameSystem {
    PLATFORM_CLASS(CapturesAtStart, Vennor::GameSystem)
public:
    // Null until OnGameStart has run, so a hook that came before the records were injected, or did
    // not come, leaves a null to compare against.
    Vennor::PlayerData* playerAtStart = nullptr;
    Vennor::GameData* gameAtStart = nullptr;
    Vennor::GameConfig* configAtStart = nullptr;
    void OnGameStart() override {
        playerAtStart = player;
        gameAtStart = game;
        configAtStart = config;
    }
};

/// Records its rank when processed.
template <int kRank>
class OrderedInstaller : public Vennor::Installer {
    PLATFORM_CLASS(OrderedInstaller, Vennor::Installer)
public:
    // The default label is built from the rank, such as "i-3" for -3. Tests overwrite it to tell
    // two installers of equal rank apart.
    std::string label = "i" + std::to_string(kRank);
    int Order() const override { return kRank; }
    void Process() override { gCalls.push_back(label); }
};

/// Asks for a restart from its first frame callback.
class RestartsOnUpdate : public Vennor::GameSystem {
    PLATFORM_CLASS(RestartsOnUpdate, Vennor::GameSystem)
public:
    // Static, so the count survives the reload: the instance in the new scene finds 1 and does not
    // restart again. A test using this class has to set it back to zero first.
    static inline int restarts = 0;
    void OnUpdate() override {
        // "update" is recorded after the restart call, which shows whether the callback runs on to
        // its end once a restart has been asked for.
        if (restarts++ == 0) Bootstrap::Instance()->GameRestart(0);
        gCalls.push_back("update");
    }
    void OnGameEnd() override { gCalls.push_back("end"); }
};

class BootstrapTest : public FrameworkFixture {};

TEST_F(BootstrapTest, LaunchStatesAreEnteredInOrderAfterEveryGameStart) {
    Build([](platform::Scene& scene) {
        // The list gives the states entered at launch, in order; the last one is where the game
        // stays.
        AddCore(scene, {GameStateID::Menu, GameStateID::Game});
        AddSystem<StateHookSystem<1>>(scene, AddState(scene, GameStateID::Menu), "a");
        AddSystem<StateHookSystem<2>>(scene, AddState(scene, GameStateID::Game), "b");
    });

    // Both systems get OnGameStart before any state is entered. Menu is then initialised, entered
    // and left before Game gets its OnInit, so a state's OnInit comes just before its first entry.
    EXPECT_THAT(gCalls, ElementsAre("a.OnGameStart", "b.OnGameStart", "a.OnInit", "a.OnStateEnter",
                                    "a.OnStateExit", "b.OnInit", "b.OnStateEnter"));
    EXPECT_EQ(Boot().GetCurrentGamestateID(), GameStateID::Game);
    EXPECT_EQ(Boot().GetLastGamestateID(), GameStateID::Menu);
}

TEST_F(BootstrapTest, SystemsHoldTheSharedRecordsBeforeTheirFirstHook) {
    Vennor::GameConfig config;
    CapturesAtStart* system = nullptr;
    Build([&](platform::Scene& scene) {
        // The config is put on the Bootstrap while the scene is being built, ahead of the start-up
        // that hands it to the systems.
        AddCore(scene, {GameStateID::Game}).GetComponent<Bootstrap>()->config = &config;
        system = &AddState(scene, GameStateID::Game).AddComponent<CapturesAtStart>();
    });

    // Checked first, since the comparisons below would also hold if both sides were null.
    ASSERT_NE(Boot().PlayerData(), nullptr);
    ASSERT_NE(Boot().GameData(), nullptr);
    EXPECT_EQ(system->playerAtStart, Boot().PlayerData());
    EXPECT_EQ(system->gameAtStart, Boot().GameData());
    EXPECT_EQ(system->configAtStart, &config);
}

TEST_F(BootstrapTest, InstallersRunByOrderAndStablyForEqualOrders) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        AddState(scene, GameStateID::Game);
        platform::GameObject& extra = scene.CreateObject("Extra");
        // Added as 1000, 5, -3, 5 and expected as -3, 5, 5, 1000. The two with rank 5 are of one
        // class, so their labels alone show that equal ranks keep the order in which they were
        // added.
        extra.AddComponent<OrderedInstaller<1000>>();
        extra.AddComponent<OrderedInstaller<5>>().label = "first 5";
        extra.AddComponent<OrderedInstaller<-3>>();
        extra.AddComponent<OrderedInstaller<5>>().label = "second 5";
    });

    EXPECT_THAT(gCalls, ElementsAre("i-3", "first 5", "second 5", "i1000"));
}

TEST_F(BootstrapTest, EnterHandlersStillSeeThePreviousStateAsCurrent) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Menu, GameStateID::Game});
        AddState(scene, GameStateID::Menu);
        AddState(scene, GameStateID::Game);
    });
    std::vector<GameStateID> seen;
    // The handler ignores the state it is given and reads the current one from the Bootstrap, to
    // pin down when that value changes.
    Keep(Boot().StateEnterEvent.Add(
        [&](GameStateID) { seen.push_back(Boot().GetCurrentGamestateID()); }));

    // The first change goes from Game to Menu and the handler still sees Game. The second goes
    // from Menu to Menu and sees Menu, which is also why the last state ends up as Menu and not
    // Game.
    Boot().ChangeGameState(GameStateID::Menu);
    Boot().ChangeGameState(GameStateID::Menu);

    EXPECT_THAT(seen, ElementsAre(GameStateID::Game, GameStateID::Menu));
    EXPECT_EQ(Boot().GetCurrentGamestateID(), GameStateID::Menu);
    EXPECT_EQ(Boot().GetLastGamestateID(), GameStateID::Menu);
}

TEST_F(BootstrapTest, ReenteringTheCurrentStateLeavesAndEntersItWithoutASecondInit) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        AddSystem<StateHookSystem<1>>(scene, AddState(scene, GameStateID::Game), "a");
    });
    // Drops the start-up calls, OnInit among them, so a second OnInit would stand out in the list
    // below.
    gCalls.clear();

    Boot().ChangeGameState(GameStateID::Game);

    EXPECT_THAT(gCalls, ElementsAre("a.OnStateExit", "a.OnStateEnter"));
}

TEST_F(BootstrapTest, ChangingToAStateThatDoesNotExistLeavesTheCurrentOne) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        AddSystem<StateHookSystem<1>>(scene, AddState(scene, GameStateID::Game), "a");
    });
    gCalls.clear();
    int exits = 0, enters = 0;
    Keep(Boot().StateExitEvent.Add([&](GameStateID) { ++exits; }));
    Keep(Boot().StateEnterEvent.Add([&](GameStateID) { ++enters; }));

    try {
        // No Win state was added to the scene. The current state is left before the target is
        // looked up, so the exit hooks and the exit event have already run when the error comes.
        Boot().ChangeGameState(GameStateID::Win);
        FAIL() << "no error for a missing state";
    } catch (const std::out_of_range& error) {
        EXPECT_THAT(error.what(), HasSubstr("Win"));
    }

    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 0);
    EXPECT_THAT(gCalls, ElementsAre("a.OnStateExit"));
    // The state has had its exit calls but still counts as current, because the current state
    // changes only once an entry succeeds.
    EXPECT_EQ(Boot().GetCurrentGamestateID(), GameStateID::Game);
}

TEST_F(BootstrapTest, FramesRunThePerFramePipelinesOnceTheirListsAreBuilt) {
    FrameCounter* counter = nullptr;
    FixedStepCounter* fixedSteps = nullptr;
    Build([&](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        counter = &AddState(scene, GameStateID::Game).AddComponent<FrameCounter>();
        fixedSteps = &scene.CreateObject("Clock").AddComponent<FixedStepCounter>();
    });

    // The per-frame lists are built from the main-thread queue at the end of the first frame.
    Step(1, 0.05f);
    EXPECT_EQ(counter->updates, 0);
    EXPECT_EQ(counter->lateUpdates, 0);
    EXPECT_EQ(counter->fixedUpdates, 0);

    // The clock was already counting during the first frame, when the system's lists did not exist
    // yet, so the comparison needs this baseline.
    const int stepsBefore = fixedSteps->steps;
    Step(5, 0.05f);
    EXPECT_EQ(counter->updates, 5);
    EXPECT_EQ(counter->lateUpdates, 5);
    // A frame of 0.05 holds more than one fixed step on average. Without this, the equality below
    // could not tell a pipeline run per fixed step from one run once per frame.
    EXPECT_GT(fixedSteps->steps - stepsBefore, 5);
    EXPECT_EQ(counter->fixedUpdates, fixedSteps->steps - stepsBefore);
}

TEST_F(BootstrapTest, SystemsAreLookedUpByTheirExactClass) {
    RecordingSystem<2>* second = nullptr;
    Build([&](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& state = AddState(scene, GameStateID::Game);
        AddSystem<RecordingSystem<1>>(scene, state, "a");
        second = &AddSystem<RecordingSystem<2>>(scene, state, "b");
    });

    EXPECT_EQ(&Boot().GetSystem<RecordingSystem<2>>(), second);
    try {
        // Both systems derive from GameSystem, but the registry goes by the exact class, so asking
        // for the base finds neither and throws.
        Boot().GetSystem<Vennor::GameSystem>();
        FAIL() << "a base class was found";
    } catch (const std::out_of_range& error) {
        EXPECT_THAT(error.what(), HasSubstr("no game system of type GameSystem is registered"));
    }
}

TEST_F(BootstrapTest, ASystemOnAnInactiveObjectIsNeitherRegisteredNorInjected) {
    RecordingSystem<1>* hidden = nullptr;
    Build([&](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& off = scene.CreateObject("Off");
        off.SetActive(false);
        // The system is placed on a child of "Off", so it is the inactive parent that hides it.
        hidden = &AddSystem<RecordingSystem<1>>(scene, off, "hidden");
        AddState(scene, GameStateID::Game);
    });
    // Activated after the start-up has collected its systems. Waking up late adds nothing to the
    // registry and injects no records.
    hidden->Owner().Parent()->SetActive(true);

    EXPECT_THROW(Boot().GetSystem<RecordingSystem<1>>(), std::out_of_range);
    EXPECT_EQ(hidden->Player(), nullptr);
    EXPECT_EQ(hidden->Game(), nullptr);
}

TEST_F(BootstrapTest, TwoActiveSystemsOfOneClassStopTheStartUp) {
    // The start-up reports its error to the log and does not throw out of Build, so the capture
    // has to be in place beforehand.
    LogCapture log;
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& state = AddState(scene, GameStateID::Game);
        AddSystem<RecordingSystem<1>>(scene, state, "a");
        AddSystem<RecordingSystem<1>>(scene, state, "b");
    });

    EXPECT_TRUE(log.Contains("two game systems of type"));
    // Both places are given as paths from the state object down, so the two systems can be told
    // apart in the hierarchy.
    EXPECT_TRUE(log.Contains("\"Game/a\" and on \"Game/b\""));
    EXPECT_TRUE(gCalls.empty());
    // No state was entered, so there is no current one to return and asking for it is an error.
    EXPECT_THROW(Boot().GetCurrentGamestateID(), std::logic_error);
}

TEST_F(BootstrapTest, ASceneWithoutPlayerDataStopsBeforeTheGameStarts) {
    LogCapture log;
    Build([](platform::Scene& scene) {
        // The core is put together by hand, without AddCore, to leave the player data out. It
        // still gets a launch state, so that the missing record is what stops the start-up.
        platform::GameObject& core = scene.CreateObject("Core");
        core.AddComponent<Bootstrap>();
        core.AddComponent<Vennor::GameStateInstaller>().firstGameState = GameStateID::Game;
        AddSystem<StateHookSystem<1>>(scene, AddState(scene, GameStateID::Game), "a");
    });

    EXPECT_TRUE(log.Contains("no PlayerData"));
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(BootstrapTest, GameRestartEndsTheGameSavesAndLoadsTheSceneAfresh) {
    // The scene is registered as a builder at index 0, so that LoadScene and GameRestart can build
    // it anew on request.
    engine.SetScenes({[](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        AddSystem<StateHookSystem<1>>(scene, AddState(scene, GameStateID::Game), "a");
    }});
    engine.LoadScene(0);
    // A Ref turns empty when its object is destroyed, which lets the test see that the old
    // Bootstrap went away with its scene.
    const platform::Ref<Bootstrap> first = &Boot();
    Keep(first->SaveEvent.Add([] { gCalls.push_back("save"); }));
    gCalls.clear();

    first->GameRestart(0);

    // Nothing is stepped in between: outside a frame, GameRestart ends the old game, saves and
    // starts the new scene before it returns. The save comes after OnGameEnd, so changes made in
    // that hook can still be stored.
    EXPECT_THAT(gCalls,
                ElementsAre("a.OnGameEnd", "save", "a.OnGameStart", "a.OnInit", "a.OnStateEnter"));
    EXPECT_TRUE(store.HasKey("saveKey"));
    EXPECT_FALSE(first);
    EXPECT_NE(Bootstrap::Instance(), nullptr);
}

TEST_F(BootstrapTest, ARestartAskedForInsideAFrameLoadsTheSceneAfterTheFrame) {
    // Other runs in the same process may have raised the static count, and with a value above zero
    // the restart would not be asked for.
    RestartsOnUpdate::restarts = 0;
    engine.SetScenes({[](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        AddState(scene, GameStateID::Game).AddComponent<RestartsOnUpdate>();
        // Posted work runs when the engine empties its queue during a frame, so this entry shows
        // which scene's queued work got its turn.
        scene.GetEngine().Post([] { gCalls.push_back("scene built"); });
    }});
    engine.LoadScene(0);
    const platform::Ref<Bootstrap> first = &Boot();
    gCalls.clear();

    Step(2);  // the first frame builds the per-frame lists, the second restarts
    EXPECT_FALSE(first);
    // "scene built" comes from the first scene's queue in the first frame. In the second,
    // GameRestart ends the game at once, but the load waits for the end of the frame, so OnUpdate
    // still finishes on a live object. The new scene's own entry is still queued.
    EXPECT_THAT(gCalls, ElementsAre("scene built", "end", "update"));
}

TEST_F(BootstrapTest, ARestartBeforeTheFirstFrameLeavesNothingOfTheOldSceneToRun) {
    int builds = 0;
    engine.SetScenes({[&](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        // The counter lives outside the builder, so the systems are labelled "a1" in the first
        // scene and "a2" after the restart.
        AddSystem<RecordingSystem<1>>(scene, AddState(scene, GameStateID::Game),
                                      "a" + std::to_string(++builds));
    }});
    engine.LoadScene(0);
    // Comes before any frame, while the work that builds the first scene's per-frame lists is
    // still waiting in the queue.
    Boot().GameRestart(0);
    gCalls.clear();

    Step(2);

    // Each would also accept an empty list, so this first makes sure that the new system was
    // called.
    EXPECT_THAT(gCalls, ::testing::Contains("a2.OnUpdate"));
    EXPECT_THAT(gCalls, ::testing::Each(::testing::StartsWith("a2.")));
}

TEST_F(BootstrapTest, ADestroyedSystemIsNeitherCalledNorFoundAgain) {
    RecordingSystem<1>* doomed = nullptr;
    Build([&](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& state = AddState(scene, GameStateID::Game);
        doomed = &AddSystem<RecordingSystem<1>>(scene, state, "doomed");
        AddSystem<RecordingSystem<2>>(scene, state, "kept");
    });
    // Builds the per-frame lists with the doomed system in them, so its later absence shows that
    // it was taken out and not merely left out.
    Step();
    gCalls.clear();

    engine.Destroy(doomed->Owner());
    Step(2);
    // Frames, state changes and the end of the game reach the systems by separate routes, and the
    // destroyed one has to be gone from each of them.
    Boot().ChangeGameState(GameStateID::Game);
    Boot().GameEndEvent.Raise();

    EXPECT_THAT(gCalls, ::testing::Contains("kept.OnUpdate"));
    EXPECT_THAT(gCalls, ::testing::Each(::testing::StartsWith("kept.")));
    EXPECT_THROW(Boot().GetSystem<RecordingSystem<1>>(), std::out_of_range);
}

TEST_F(BootstrapTest, GameRestartToAMissingSceneEndsNothing) {
    engine.SetScenes({[](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        AddSystem<StateHookSystem<1>>(scene, AddState(scene, GameStateID::Game), "a");
    }});
    engine.LoadScene(0);
    gCalls.clear();

    // The index is checked before anything else happens, so a bad one neither ends the running
    // game nor writes a save.
    EXPECT_THROW(Boot().GameRestart(3), std::out_of_range);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FALSE(store.HasKey("saveKey"));
}

TEST_F(BootstrapTest, ALaterBootstrapReplacesTheFirstAndLogsTheDuplicate) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        AddState(scene, GameStateID::Game);
    });
    // A plain pointer that is still read after the first Bootstrap is destroyed. That works as
    // long as no frame is stepped in between, because the memory of destroyed objects goes at the
    // end of the frame.
    Bootstrap* first = &Boot();
    LogCapture log;

    // The newcomer takes over as it is added. The log names "Core", the object of the one that
    // gives way, not "Second".
    Bootstrap& second = GetScene().CreateObject("Second").AddComponent<Bootstrap>();

    EXPECT_EQ(Bootstrap::Instance(), &second);
    EXPECT_FALSE(first->IsAlive());
    EXPECT_TRUE(
        log.Contains("error: Found duplicate Singleton in scene hierarchy. Type of: Bootstrap and "
                     "GO name: Core!"));
}

TEST_F(BootstrapTest, QuittingClearsTheInstance) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        AddState(scene, GameStateID::Game);
    });
    // Without an instance to begin with, the null after quitting would show nothing.
    ASSERT_NE(Bootstrap::Instance(), nullptr);

    engine.Quit();

    EXPECT_EQ(Bootstrap::Instance(), nullptr);
}

TEST_F(BootstrapTest, WithoutLaunchStatesTheStartUpSaysSoAndFramesForwardNothing) {
    LogCapture log;
    FrameCounter* counter = nullptr;
    Build([&](platform::Scene& scene) {
        // The state and its system exist, but the launch list is empty, so the start-up stops with
        // a message in the log.
        AddCore(scene, {});
        counter = &AddState(scene, GameStateID::Game).AddComponent<FrameCounter>();
    });
    // More than the one frame after which a normal start would have its lists ready, so a count of
    // zero means that updates are not being forwarded.
    Step(3);

    EXPECT_TRUE(log.Contains("has no launch states"));
    EXPECT_EQ(counter->updates, 0);
}

}  // namespace
}  // namespace framework_test
