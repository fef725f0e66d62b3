// Game states: which hooks put a system into which list, and the pipelines' rules.
#include "framework/game_state/game_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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
    // The empty body is enough: a system is listed for declaring a hook, whatever the hook does.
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
    // Access does not matter to the detection: a protected or private override counts like a
    // public one, as calls go through the interface.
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
    // All nine bodies but OnInit are empty, yet a class without GameSystem beneath it counts as
    // overriding every hook. It is no component either, so tests create it on the stack.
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
    // Cleared by a test between two entries, to let the second attempt succeed.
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
    /// Destroys the object of `component`.
    void Destroy(platform::Component& component) { engine.Destroy(component.Owner()); }
};

// Checks the detection twice, as a mask and by name, and then the lists a state builds from it.
// The cases run from no hook at all to all nine.
TEST_F(GameStateTest, EachHookListHoldsTheSystemsWhoseClassDeclaresTheHook) {
    using namespace Vennor;
    Direct direct;
    struct Case {
        const char* what;
        IGameSystem* system;
        std::uint32_t hooks;
    };
    const std::vector<Case> cases{
        {"only OnInit", &Add<InitOnly>(), kOnInit},
        {"only OnUpdate", &Add<UpdateOnly>(), kOnUpdate},
        {"OnUpdate from its base", &Add<InheritsUpdate>(), kOnUpdate},
        {"non-public overrides", &Add<HiddenOverrides>(), kOnLateUpdate | kOnGameEnd},
        {"nothing", &Add<Idle>(), 0},
        {"the interface directly", &direct, kAllSystemHooks},
    };
    std::vector<IGameSystem*> systems;
    for (const Case& c : cases) {
        systems.push_back(c.system);
        EXPECT_EQ(GameState::Data::HooksOf(*c.system), c.hooks) << c.what;
        // Ties each name to its bit: entry `bit` of the names must belong to the hook with value 1
        // << bit. Reordering the names or the flags alone breaks this.
        for (std::size_t bit = 0; bit < kSystemHookNames.size(); ++bit)
            EXPECT_EQ(GameState::Data::IsOverride(*c.system, kSystemHookNames[bit]),
                      (c.hooks & (1u << bit)) != 0)
                << c.what << ", " << kSystemHookNames[bit];
    }
    const GameState state(GameStateID::Game, systems);
    Step();  // the per-frame half

    for (std::size_t bit = 0; bit < kSystemHookNames.size(); ++bit) {
        // The expected list keeps the order in which the systems were passed to the state. For
        // OnUpdate that is UpdateOnly, InheritsUpdate and Direct.
        std::vector<IGameSystem*> expected;
        for (const Case& c : cases)
            if (c.hooks & (1u << bit)) expected.push_back(c.system);
        EXPECT_EQ(state.GetData().Systems(static_cast<SystemHook>(1u << bit)), expected)
            << kSystemHookNames[bit];
    }
    // Compares addresses, not contents: the named accessor and the lookup by hook must return the
    // same list, not equal copies.
    EXPECT_EQ(&state.GetData().Systems(kOnUpdate), &state.GetData().UpdatingSystems());
}

TEST_F(GameStateTest, IsOverrideRejectsANameThatIsNoHook) {
    // "Update" lacks the "On" of the real hook name. Returning false would make a misspelt name
    // look like a hook that is not overridden.
    EXPECT_THROW(GameState::Data::IsOverride(Add<Idle>(), "Update"), std::invalid_argument);
}

TEST_F(GameStateTest, PerFrameListsAreFilledFromTheMainThreadQueue) {
    InitOnly& init = Add<InitOnly>();
    UpdateOnly& update = Add<UpdateOnly>();
    Direct direct;
    const GameState state(GameStateID::Game, {&init, &update, &direct});

    // The lists for start and init are ready as soon as the constructor returns, while those used
    // every frame stay empty until a frame has run.
    EXPECT_THAT(state.GetData().InitingSystems(), ElementsAre(&init, &direct));
    EXPECT_THAT(state.GetData().StartingSystems(), ElementsAre(&direct));
    EXPECT_THAT(state.GetData().UpdatingSystems(), IsEmpty());
    EXPECT_THAT(state.GetData().FixedUpdatingSystems(), IsEmpty());

    Step();

    EXPECT_THAT(state.GetData().UpdatingSystems(), ElementsAre(&update, &direct));
    EXPECT_THAT(state.GetData().LateUpdatingSystems(), ElementsAre(&direct));
    EXPECT_THAT(state.GetData().TickingSystems(), ElementsAre(&direct));
}

// On the first entry OnInit comes before OnStateEnter, so entering code can rely on an initialised
// system. The second entry goes straight to OnStateEnter.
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

    // The state compares the ID it is given with its own, so one notification can be passed to
    // several states and only the matching one reacts.
    state.EnterState(GameStateID::Menu);
    state.ExitState(GameStateID::Menu);

    EXPECT_THAT(gCalls, IsEmpty());
    EXPECT_FALSE(state.IsInited());
}

TEST_F(GameStateTest, AFailingHookStopsThePipelineAndInitRunsAgainOnTheNextEntry) {
    FailingInit& failing = Add<FailingInit>();
    InitOnly& after = Add<InitOnly>();
    GameState state(GameStateID::Game, {&failing, &after});

    // The exception leaves EnterState before the second system is reached, so the state is not
    // marked as initialised. The next entry therefore calls OnInit on the failing system again and
    // then gets to `after`, which explains the two FailingInit records.
    EXPECT_THROW(state.EnterState(GameStateID::Game), std::runtime_error);
    EXPECT_FALSE(state.IsInited());
    failing.fail = false;
    state.EnterState(GameStateID::Game);

    EXPECT_THAT(gCalls, ElementsAre("FailingInit.OnInit", "FailingInit.OnInit", "InitOnly.OnInit"));
    EXPECT_TRUE(state.IsInited());
}

/// Destroys the objects of `targets` from its OnUpdate, then records the call.
class Destroyer : public Vennor::GameSystem {
    PLATFORM_CLASS(Destroyer, Vennor::GameSystem)
public:
    std::string label = "destroyer";
    std::vector<platform::GameObject*> targets;
    void OnUpdate() override {
        for (platform::GameObject* target : targets) GetEngine().Destroy(*target);
        // Emptied so that a later OnUpdate does not destroy the same objects again, when their
        // memory may be gone.
        targets.clear();
        gCalls.push_back(label + ".OnUpdate");
    }
};

// The update list of `own` starts as first, victim, last, early. Three of the four go at different
// moments, and in each case the lists must be right at once, although the memory is released
// later.
TEST_F(GameStateTest, ADestroyedSystemLeavesEveryListOfEveryStateAtOnce) {
    Destroyer& first = Add<Destroyer>();
    first.label = "first";
    RecordingSystem<1>& victim = Add<RecordingSystem<1>>();
    Destroyer& last = Add<Destroyer>();
    last.label = "last";
    RecordingSystem<2>& early = Add<RecordingSystem<2>>();
    GameState own(GameStateID::Game, {&first, &victim, &last, &early});
    // Has no systems of its own, so whatever its lists hold was borrowed from `own`. It shows that
    // a removal also reaches copies held by another state.
    GameState borrowing(GameStateID::Menu, {});
    borrowing.ContactStates({&own}, {});
    // One system goes before the per-frame half has run; during a walk, one goes that comes
    // later in the list than the system destroying it, and one that came earlier.
    Destroy(early);
    // Runs the queued per-frame half, which must not put the destroyed `early` into the lists.
    Step();
    first.targets = {&victim.Owner()};
    last.targets = {&first.Owner()};

    // `first` removes `victim`, which is still ahead and must not be called. `last` then removes
    // `first`, which lies behind the current position. Neither removal may make the walk skip
    // `last` or call it twice.
    own.FrameStep();
    EXPECT_THAT(gCalls, ElementsAre("first.OnUpdate", "last.OnUpdate"));
    for (const GameState* state : {&own, &borrowing}) {
        // An empty list passes this check too, which suits the hooks that Destroyer does not
        // override. That `last` is still in both update lists is shown by the calls further down.
        for (std::size_t bit = 0; bit < Vennor::kSystemHookNames.size(); ++bit)
            EXPECT_THAT(state->GetData().Systems(static_cast<Vennor::SystemHook>(1u << bit)),
                        ::testing::Each(&last))
                << Vennor::kSystemHookNames[bit];
    }
    EXPECT_THAT(own.Systems(), ElementsAre(&last));

    // The memory goes at the end of a frame; the pipelines call only what is left.
    Step();
    gCalls.clear();
    // Each state walks its own update list, so the surviving system is called once for each state,
    // twice in all.
    own.FrameStep();
    borrowing.FrameStep();
    EXPECT_THAT(gCalls, ElementsAre("last.OnUpdate", "last.OnUpdate"));
}

TEST_F(GameStateTest, ContactStatesPutsBorrowedOwnSystemsAroundTheStatesOwn) {
    InitOnly& first = Add<InitOnly>();
    Direct second, third, nested;
    // `nested` reaches `before` only by borrowing. When `before` is lent in turn, just its own
    // system goes along, so `nested` must not show up in the list of `state`.
    GameState inner(GameStateID::Menu, {&nested});
    GameState before(GameStateID::Pause, {&first});
    before.ContactStates({&inner}, {});
    GameState after(GameStateID::Win, {&third});
    GameState state(GameStateID::Game, {&second});

    state.ContactStates({&before}, {&after});

    EXPECT_THAT(state.StatesIncludingSubstates(), ElementsAre(&before, &state, &after));
    // Every system here declares OnInit and that list needs no frame to fill, so it shows the
    // complete order: borrowed in front, own, borrowed behind.
    EXPECT_THAT(state.GetData().InitingSystems(), ElementsAre(&first, &second, &third));
}

}  // namespace
}  // namespace framework_test
