// Paying at a gate: the money that covers the price, the order of what happens, the design event
// and the section that rises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression_fixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;
using progression_test::Field;
using progression_test::ProgressionFixture;
using progression_test::ProgressionOptions;

// Touches gates in a built game and checks the outcome: a covered price is taken, the section
// counter goes up by one, the gate hides and the next segment rises. The tests first step until
// the start-up rise is done, so a segment that stands later was raised by the payment. Money,
// counter and gate are read straight after the touch, while the segment needs another kRiseDone.
class SectionsUnlockSystemTest : public ProgressionFixture {
protected:
    /// A new game with `money`, once the first segment has risen.
    void Start(int money) {
        ProgressionOptions options;
        options.stored.money = money;
        BuildGame(options);
        StepSeconds(kRiseDone);
    }
};

struct PriceCase {
    const char* name;
    int money;
    bool pays;
    int moneyAfter;
};

TEST_F(SectionsUnlockSystemTest, MoneyThatCoversThePricePaysItAndOneCoinLessDoesNothing) {
    const PriceCase cases[] = {
        {"money equal to the price", 10, true, 0},
        {"more than the price", 25, true, 15},
        {"one coin less", 9, false, 9},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new game, so a payment in one cannot carry over to the next.
        Start(c.money);
        Touch(Gate(0, 0)->Owner());
        EXPECT_EQ(Player().Money(), c.moneyAfter);
        EXPECT_EQ(Player().lastOpenSectionId, c.pays ? 1 : 0);
        EXPECT_EQ(Hidden(Gate(0, 0)), c.pays);
        // Stepped in the unpaid case too, so that a segment rising without payment would be
        // caught.
        StepSeconds(kRiseDone);
        EXPECT_EQ(segments[0][1]->Standing(), c.pays);
    }
}

TEST_F(SectionsUnlockSystemTest, AGateTooDearIsPaidOnlyWhenWalkedIntoAgainWithTheMoney) {
    Start(9);
    Touch(Gate(0, 0)->Owner());
    // Standing still inside it is no new touch: nothing happens, whatever the money.
    Player().Money(10);
    StepSeconds(1.0);
    EXPECT_EQ(Player().lastOpenSectionId, 0);
    EXPECT_EQ(Player().Money(), 10);
    // Out and in again.
    Touch(Gate(0, 0)->Owner());
    EXPECT_EQ(Player().lastOpenSectionId, 1);
    EXPECT_EQ(Player().Money(), 0);
}

TEST_F(SectionsUnlockSystemTest, TheFirstGateOfANewGameSendsUnlockZone2AndRaisesSegment1) {
    Start(50);
    // Drops what start-up recorded, because the check below compares the complete event list.
    analytics.Clear();
    Touch(Gate(0, 0)->Owner());
    EXPECT_EQ(analytics.Events(), std::vector<std::string>{"unlock_zone_2"});
    StepSeconds(kRiseDone);
    EXPECT_TRUE(segments[0][1]->Standing());
    EXPECT_FALSE(segments[0][2]->Standing());
}

TEST_F(SectionsUnlockSystemTest, ListenersHearThePaymentBeforeTheMoneyChanges) {
    Start(50);
    std::vector<std::string> order;
    Keep(gates->OnUnlockNewGex.Add(
        [&] { order.push_back("paid with money " + std::to_string(Player().Money())); }));
    Keep(Player().OnMoneyChanged.Add(
        [&](int money) { order.push_back("money " + std::to_string(money)); }));
    // Reads the stored record while the save is raised. It finds 1 at the second save, so the
    // record is already written when this handler runs.
    Keep(Boot().SaveEvent.Add([&] {
        order.push_back("save at section " + std::to_string(Stored()->lastOpenSectionId));
    }));
    Touch(Gate(0, 0)->Owner());
    // The money's save stores the old section counter, the world loader's the new one.
    EXPECT_EQ(order, (std::vector<std::string>{"paid with money 50", "money 40",
                                               "save at section 0", "save at section 1"}));
    EXPECT_EQ(Stored()->lastOpenSectionId, 1);
    EXPECT_EQ(Stored()->money, 40);
}

TEST_F(SectionsUnlockSystemTest, TheBridgeGateOpensTheNextWorldLikeAnyOtherGate) {
    ProgressionOptions options;
    // At 4, world 0 stands up to its bridge segment. Paying makes it 5, which is segment 0 of
    // world 1, and the 150 covers the bridge price exactly.
    options.stored.lastOpenSectionId = 4;
    options.stored.money = 150;
    BuildGame(options);
    StepSeconds(kRiseDone);
    Touch(WorldGate(0)->Owner());
    EXPECT_EQ(Player().Money(), 0);
    EXPECT_EQ(Player().lastOpenSectionId, 5);
    EXPECT_TRUE(Hidden(WorldGate(0)));
    StepSeconds(kRiseDone);
    EXPECT_TRUE(segments[1][0]->Standing());
}

TEST_F(SectionsUnlockSystemTest, TouchingAnythingButAGateChangesNothing) {
    // 50 covers the first gate's price of 10, so a lack of money cannot explain why nothing
    // happens.
    Start(50);
    int heard = 0;
    Keep(gates->OnUnlockNewGex.Add([&] { ++heard; }));
    Touch(*mains[0]);
    Touch(segments[0][0]->Owner());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(Player().Money(), 50);
    EXPECT_EQ(Player().lastOpenSectionId, 0);
}

}  // namespace
