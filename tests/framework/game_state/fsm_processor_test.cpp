// The generic state machine and the state IDs.
#include "framework/game_state/fsm_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/game_state/game_state_id.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Vennor::FSMProcessor;
using Vennor::GameStateID;

struct Named {
    std::string name;
};

/// A machine over plain states that records its notifications as "exit:Key" and "enter:Key".
class FsmProcessorTest : public ::testing::Test {
protected:
    FSMProcessor<GameStateID, Named> fsm;
    std::vector<std::string> notes;
    // Declared after the machine and the notes, so both subscriptions are destroyed before the
    // objects their callbacks use.
    platform::Subscription exits;
    platform::Subscription enters;

    FsmProcessorTest() {
        fsm.AddState(GameStateID::Menu, std::make_shared<Named>(Named{"menu"}));
        fsm.AddState(GameStateID::Game, std::make_shared<Named>(Named{"game"}));
        exits = fsm.OnStateExit.Add(
            [this](GameStateID id) { notes.push_back("exit:" + platform::EnumName(id)); });
        enters = fsm.OnStateEnter.Add([this](GameStateID id) {
            // Reading the current state here pins the order inside a change: were the entry
            // announced before the switch, the first change would meet a null state and later ones
            // would note the old name.
            notes.push_back("enter:" + platform::EnumName(id) + " current " +
                            fsm.CurrentState()->name);
        });
    }
};

// With no current state, the first change announces no exit. The third change targets the key that
// is already current and is not skipped: Game is left and entered again.
TEST_F(FsmProcessorTest, ChangesAnnounceTheOldKeyBeforeAndTheNewOneAfter) {
    EXPECT_EQ(fsm.CurrentState(), nullptr);

    fsm.ChangeState(GameStateID::Menu);
    fsm.ChangeState(GameStateID::Game);
    fsm.ChangeState(GameStateID::Game);

    EXPECT_THAT(notes,
                ElementsAre("enter:Menu current menu", "exit:Menu", "enter:Game current game",
                            "exit:Game", "enter:Game current game"));
    EXPECT_EQ(fsm.CurrentStateKey(), GameStateID::Game);
}

TEST_F(FsmProcessorTest, AMissingKeyFailsAfterTheExitAndKeepsTheCurrentState) {
    fsm.ChangeState(GameStateID::Menu);
    // Drops the note of the entry into Menu, so that what remains comes from the failing change
    // alone.
    notes.clear();

    try {
        fsm.ChangeState(GameStateID::Shop);
        FAIL() << "no error for a missing key";
    } catch (const std::out_of_range& error) {
        EXPECT_THAT(error.what(), HasSubstr("Shop"));
    }

    // Listeners have been told that Menu was left, yet Menu stays current and no entry follows. A
    // handler that tears something down on exit has already done so by the time the exception
    // arrives.
    EXPECT_THAT(notes, ElementsAre("exit:Menu"));
    EXPECT_EQ(fsm.CurrentStateKey(), GameStateID::Menu);
    EXPECT_EQ(fsm.CurrentState()->name, "menu");
    EXPECT_THROW(fsm.GetState(GameStateID::Shop), std::out_of_range);
}

TEST_F(FsmProcessorTest, TheFirstStateAddedUnderAKeyStays) {
    // Adding under a taken key neither throws nor replaces: the new state is dropped, and Menu
    // keeps its place at the front of the list below, which follows the order of adding.
    fsm.AddState(GameStateID::Menu, std::make_shared<Named>(Named{"second menu"}));
    fsm.AddState(GameStateID::Result, std::make_shared<Named>(Named{"result"}));

    EXPECT_EQ(fsm.GetState(GameStateID::Menu).name, "menu");
    std::vector<std::string> names;
    for (const Named* state : fsm.GetAllStates()) names.push_back(state->name);
    EXPECT_THAT(names, ElementsAre("menu", "game", "result"));
}

// An int key has no enumerator to name it, so the error text has to fall back to the digits.
TEST(FsmProcessorKeys, KeysWithoutMemberNamesAreWrittenAsNumbers) {
    FSMProcessor<int, Named> fsm;
    try {
        fsm.GetState(42);
        FAIL() << "no error for a missing key";
    } catch (const std::out_of_range& error) {
        EXPECT_THAT(error.what(), HasSubstr("42"));
    }
}

TEST(GameStateIDTest, ValuesJumpAfterLose) {
    // Pins the numbers themselves, so inserting an ID in the middle and shifting those after it
    // fails here.
    const std::vector<std::pair<GameStateID, int>> values{
        {GameStateID::Loading, 0}, {GameStateID::Menu, 1},  {GameStateID::Game, 2},
        {GameStateID::Pause, 3},   {GameStateID::Win, 4},   {GameStateID::Lose, 5},
        {GameStateID::Result, 10}, {GameStateID::Shop, 20}, {GameStateID::Settings, 30},
    };
    for (const auto& [id, value] : values)
        EXPECT_EQ(static_cast<int>(id), value) << platform::EnumName(id);
    // The gap between Lose (5) and Result (10) holds no enumerators, so a cast such as 7 is
    // written as "7".
    for (int undefined = 6; undefined <= 9; ++undefined)
        EXPECT_EQ(platform::EnumName(static_cast<GameStateID>(undefined)),
                  std::to_string(undefined));
}

}  // namespace
