// Game states: which hooks put a system into which list, and the pipelines' rules.
#include "framework/game_state/game_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "framework/framework_fixture.h"
#include "framework/game_state/game_system.h"

namespace framework_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Vennor::GameState;
using Vennor::GameStateID;
using Vennor::IGameSystem;

class InitOnly : public Vennor::GameSystem {
    PLATFORM_CLASS(InitOnly, Vennor::GameSystem)
public:
    void OnInit() override { gCalls.push_back("InitOnly.OnInit"); }
};

class UpdateOnly : public Vennor::GameSystem {
    PLATFORM_CLASS(UpdateOnly, Vennor::GameSystem)
public:
    void OnUpdate() override {}
};

/// Overrides nothing itself; its base overrides OnUpdate.
class InheritsUpdate : public UpdateOnly {
    PLATFORM_CLASS(InheritsUpdate, UpdateOnly)
};

/// Overrides two hooks outside its public interface.
class HiddenOverrides : public Vennor::GameSystem {
    PLATFORM_CLASS(HiddenOverrides, Vennor::GameSystem)
protected:
    void OnLateUpdate() override {}

private:
    void OnGameEnd() override {}
};

/// Overrides nothing.
class Idle : public Vennor::GameSystem {
    PLATFORM_CLASS(Idle, Vennor::GameSystem)
};

/// Implements the interface directly, without GameSystem.
class Direct : public IGameSystem {
public:
    void OnGameStart() override {}
    void OnStateEnter() override {}
    void OnInit() override { gCalls.push_back("Direct.OnInit"); }
    void OnUpdate() override {}
    void OnLateUpdate() override {}
    void OnFixedUpdate() override {}
    void OnCustomTick() override {}
    void OnStateExit() override {}
    void OnGameEnd() override {}
};

/// Throws from OnInit while `fail` is set.
class FailingInit : public Vennor::GameSystem {
    PLATFORM_CLASS(FailingInit, Vennor::GameSystem)
public:
    bool fail = true;
    void OnInit() override {
        gCalls.push_back("FailingInit.OnInit");
        if (fail) throw std::runtime_error("init failed");
    }
};

class GameStateTest : public FrameworkFixture {
protected:
    /// Adds a component `T` on a new root object.
    template <typename T>
    T& Add() {
        return GetScene().CreateObject(std::string(T::kClassName)).template AddComponent<T>();
    }
};

TEST_F(GameStateTest, AHookCountsAsOverriddenWhenAClassBelowGameSystemDeclaresIt) {
    Direct direct;
    struct Case {
        const char* what;
        const IGameSystem* system;
        std::set<std::string> hooks;
    };
    const std::set<std::string> all(Vennor::kSystemHookNames.begin(),
                                    Vennor::kSystemHookNames.end());
    const std::vector<Case> cases{
        {"only OnInit", &Add<InitOnly>(), {"OnInit"}},
        {"only OnUpdate", &Add<UpdateOnly>(), {"OnUpdate"}},
        {"OnUpdate from its base", &Add<InheritsUpdate>(), {"OnUpdate"}},
        {"non-public overrides", &Add<HiddenOverrides>(), {"OnLateUpdate", "OnGameEnd"}},
        {"nothing", &Add<Idle>(), {}},
        {"the interface directly", &direct, all},
    };
    for (const Case& c : cases)
        for (const std::string& hook : all)
            EXPECT_EQ(GameState::Data::IsOverride(*c.system, hook), c.hooks.contains(hook))
                << c.what << ", " << hook;
}

TEST_F(GameStateTest, IsOverrideRejectsANameThatIsNoHook) {
    EXPECT_THROW(GameState::Data::IsOverride(Add<Idle>(), "Update"), std::invalid_argument);
}

TEST_F(GameStateTest, PerFrameListsAreFilledFromTheMainThreadQueue) {
    InitOnly& init = Add<InitOnly>();
    UpdateOnly& update = Add<UpdateOnly>();
    Direct direct;
    const GameState state(GameStateID::Game, {&init, &update, &direct});

    EXPECT_THAT(state.GetData().InitingSystems(), ElementsAre(&init, &direct));
    EXPECT_THAT(state.GetData().StartingSystems(), ElementsAre(&direct));
    EXPECT_THAT(state.GetData().UpdatingSystems(), IsEmpty());
    EXPECT_THAT(state.GetData().FixedUpdatingSystems(), IsEmpty());

    Step();

    EXPECT_THAT(state.GetData().UpdatingSystems(), ElementsAre(&update, &direct));
    EXPECT_THAT(state.GetData().LateUpdatingSystems(), ElementsAre(&direct));
    EXPECT_THAT(state.GetData().TickingSystems(), ElementsAre(&direct));
}

TEST_F(GameStateTest, InitRunsOnTheFirstEntryOnlyAndEnteringRunsEveryTime) {
    RecordingSystem<1>& system = Add<RecordingSystem<1>>();
    GameState state(GameStateID::Game, {&system});

    state.EnterState(GameStateID::Game);
    state.ExitState(GameStateID::Game);
    state.EnterState(GameStateID::Game);

    EXPECT_THAT(gCalls,
                ElementsAre("s1.OnInit", "s1.OnStateEnter", "s1.OnStateExit", "s1.OnStateEnter"));
    EXPECT_TRUE(state.IsInited());
}

TEST_F(GameStateTest, NotificationsForAnotherStateAreIgnored) {
    RecordingSystem<1>& system = Add<RecordingSystem<1>>();
    GameState state(GameStateID::Game, {&system});

    state.EnterState(GameStateID::Menu);
    state.ExitState(GameStateID::Menu);

    EXPECT_THAT(gCalls, IsEmpty());
    EXPECT_FALSE(state.IsInited());
}

TEST_F(GameStateTest, AFailingHookStopsThePipelineAndInitRunsAgainOnTheNextEntry) {
    FailingInit& failing = Add<FailingInit>();
    InitOnly& after = Add<InitOnly>();
    GameState state(GameStateID::Game, {&failing, &after});

    EXPECT_THROW(state.EnterState(GameStateID::Game), std::runtime_error);
    EXPECT_FALSE(state.IsInited());
    failing.fail = false;
    state.EnterState(GameStateID::Game);

    EXPECT_THAT(gCalls, ElementsAre("FailingInit.OnInit", "FailingInit.OnInit", "InitOnly.OnInit"));
    EXPECT_TRUE(state.IsInited());
}

TEST_F(GameStateTest, ContactStatesPutsBorrowedOwnSystemsAroundTheStatesOwn) {
    InitOnly& first = Add<InitOnly>();
    Direct second, third, nested;
    GameState inner(GameStateID::Menu, {&nested});
    GameState before(GameStateID::Pause, {&first});
    before.ContactStates({&inner}, {});
    GameState after(GameStateID::Win, {&third});
    GameState state(GameStateID::Game, {&second});

    state.ContactStates({&before}, {&after});

    EXPECT_THAT(state.StatesIncludingSubstates(), ElementsAre(&before, &state, &after));
    EXPECT_THAT(state.GetData().InitingSystems(), ElementsAre(&first, &second, &third));
}

}  // namespace
}  // namespace framework_test
