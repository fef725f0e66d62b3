// The first-run tutorial step by step: the design events and their order, the arrow at every
// step, the money of the coin step, the upgrade step's freeze, the end, the guidance to the first
// gate, and the starts that skip it all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutorial_fixture.h"

namespace {

using platform::GameObject;
using tutorial_test::TutorialFixture;

using Names = std::vector<std::string>;

// Drives the tutorial by raising its notifications by hand and checks, after a step, the events
// sent, the arrow's two targets, the money and the freeze. A test builds a game first, optionally
// from a prepared stored record, since the build assigns the fixture's pointers that the step
// helpers dereference. Steps then run in game order: scan, break, refine, squeeze, enter the
// upgrade area, buy. The later tests set the money directly to start, hold back or skip the
// guidance to the first gate, which reacts to money changes and gate payments.
class TutorialSystemTest : public TutorialFixture {};

TEST_F(TutorialSystemTest, AFreshStartSendsEveryStepInOrderWithTheArrowLeadingToEachGoal) {
    BuildTutorial();
    GameObject& character = rig->Owner();
    EXPECT_TRUE(arrow->Owner().ActiveSelf());
    EXPECT_TRUE(deposit->Owner().ActiveSelf());
    EXPECT_EQ(TutorialEvents(), Names{"tutorial_started"});
    EXPECT_EQ(Follows(), &character);
    EXPECT_EQ(LooksAt(), &deposit->Owner());

    Scan();
    EXPECT_EQ(Follows(), &deposit->Owner());
    // With the Y axis not ignored the arrow hovers over an item; the flag turns true once the
    // character carries something and the arrow points at a distant goal.
    EXPECT_FALSE(arrow->ignoreYAxis);
    Resource& resource = Break();
    EXPECT_EQ(Follows(), &deposit->Owner()) << "the deposit step leaves the arrow as it is";
    resource.PickUp();
    EXPECT_EQ(Follows(), &character);
    EXPECT_EQ(LooksAt(), &refinery->Owner());
    EXPECT_TRUE(arrow->ignoreYAxis);

    Resource& cube = Refine();
    EXPECT_EQ(Follows(), &cube.Owner());
    EXPECT_EQ(LooksAt(), &cube.Owner());
    EXPECT_FALSE(arrow->ignoreYAxis);
    // The three are the start, scan and destroy events. The cube's own event comes with its
    // pick-up, so a cube left lying sends nothing.
    EXPECT_EQ(TutorialEvents().size(), 3u) << "nothing is sent for the cube until it is taken";
    cube.PickUp();
    EXPECT_EQ(Follows(), &character);
    EXPECT_EQ(LooksAt(), &squeezer->Owner());

    MoneyComponent& coin = Squeeze();
    EXPECT_EQ(Follows(), &coin.Owner());
    EXPECT_EQ(LooksAt(), &coin.Owner());
    coin.Collect();
    EXPECT_EQ(Follows(), &character);
    EXPECT_EQ(LooksAt(), upgradeArea);
    EXPECT_TRUE(arrow->ignoreYAxis);

    EnterZone(*upgradeArea);
    EXPECT_TRUE(Game().stopMoving) << "the character stands still while it buys";
    EXPECT_TRUE(screen->UpgradeMenu()->ActiveSelf());
    // Clearing here leaves just what the purchase sends, so the exact list below also fixes that
    // the upgrade's event precedes the tutorial's last two.
    analytics.Clear();
    BuyStorage();
    EXPECT_EQ(analytics.Events(),
              (Names{"upgrade_capacity_lvl2", "tutorial_step5_upgradebag", "tutorial_completed"}));
    EXPECT_TRUE(Player().tutorialCompleted);
    EXPECT_TRUE(Stored()->tutorialCompleted) << "the end is saved";
    EXPECT_FALSE(Game().stopMoving);
    EXPECT_FALSE(arrow->Owner().ActiveSelf());
    EXPECT_FALSE(screen->UpgradeMenu()->ActiveSelf()) << "the end closes the menu";
    // The coin step left 15 and the purchase took its price from that; ending the tutorial changes
    // the money no further.
    EXPECT_EQ(Player().Money(), 15 - storageLine.Values()[1].cost);
}

TEST_F(TutorialSystemTest, TheStepEventsComeOnceEachInTheirOrder) {
    BuildTutorial();
    PlayToUpgradeStep();
    EnterZone(*upgradeArea);
    BuyStorage();
    // Later purchases and money changes are not the tutorial's.
    BuyStorage();
    // 40 is above the guidance's threshold of 25 and the tutorial is completed by now, so this
    // change adds the step 6 event at the end of the list.
    Player().Money(40);
    EXPECT_EQ(
        TutorialEvents(),
        (Names{"tutorial_started", "tutorial_step1_scanresource", "tutorial_step2_destroyresource",
               "tutorial_step3_collectcube", "tutorial_step4_collectmoney",
               "tutorial_step5_upgradebag", "tutorial_completed", "tutorial_step6_openfirstzone"}));
}

TEST_F(TutorialSystemTest, TheCoinStepLeavesFifteenWhateverTheMoneyWas) {
    // The values lie below, at and just around 15, and far above it: 0 is raised to 15 and 900 is
    // lowered to it. Each round builds a new game, because the coin step runs once per tutorial.
    for (const std::int32_t before : {0, 3, 14, 15, 16, 900}) {
        SCOPED_TRACE(before);
        BuildTutorial();
        Scan();
        Break().PickUp();
        Refine().PickUp();
        MoneyComponent& coin = Squeeze();
        // Set after the coin exists and right before it is collected, so that no earlier step can
        // alter the starting amount.
        Player().Money(before);
        coin.Collect();
        EXPECT_EQ(Player().Money(), TutorialSystem::kUpgradeMoney);
    }
}

TEST_F(TutorialSystemTest, OnlyTheUpgradeAreaFreezesTheCharacterAndLeadsToTheEnd) {
    BuildTutorial();
    PlayToUpgradeStep();
    for (GameObject* zone : {safeArea, entrance}) {
        EnterZone(*zone);
        ExitZone(*zone);
        EXPECT_FALSE(Game().stopMoving) << zone->Name();
    }
    // A purchase before the upgrade area is reached does not end the tutorial.
    upgrades->StatsUpdate();
    // The stats update is the notification a purchase ends with; raised before the upgrade area is
    // entered, it must leave the record uncompleted.
    EXPECT_FALSE(Player().tutorialCompleted);
    EnterZone(*upgradeArea);
    EXPECT_TRUE(Game().stopMoving);
    BuyStorage();
    EXPECT_TRUE(Player().tutorialCompleted);
}

TEST_F(TutorialSystemTest, TheFirstGateGuidanceStartsOnceAtTwentyFiveAndEndsAtTheGate) {
    // A completed record skips the steps, so the guidance is the only part of the tutorial left to
    // send events.
    BuildTutorial([](Vennor::PlayerData& stored) { stored.tutorialCompleted = true; });
    EXPECT_FALSE(arrow->Owner().ActiveSelf());
    Player().Money(24);
    EXPECT_TRUE(TutorialEvents().empty());
    Player().Money(25);
    EXPECT_EQ(TutorialEvents(), Names{"tutorial_step6_openfirstzone"});
    EXPECT_TRUE(arrow->Owner().ActiveSelf());
    EXPECT_EQ(Follows(), &rig->Owner());
    EXPECT_EQ(LooksAt(), firstGateSpot);
    // Going to 26 and back to 25 meets the threshold twice more, yet the count stays at one.
    Player().Money(26);
    Player().Money(25);
    EXPECT_EQ(TutorialEvents().size(), 1u);

    analytics.Clear();
    Touch(Gate(0, 0)->Owner());
    EXPECT_EQ(analytics.Events(), (Names{"tutorial_step7_gexunlock", "unlock_zone_2"}));
    EXPECT_FALSE(arrow->Owner().ActiveSelf());
    StepSeconds(kRiseDone);
    analytics.Clear();
    // 200 pays for the second gate and is also over 25, so the empty list below rules out a
    // restarted step 6 as well as a second step 7.
    Player().Money(200);
    Touch(Gate(0, 1)->Owner());
    EXPECT_TRUE(TutorialEvents().empty()) << "the guidance ends with the first gate";
}

TEST_F(TutorialSystemTest, TheFirstGateGuidanceWaitsForTheTutorialToEnd) {
    BuildTutorial();
    // 30 would start the guidance in a completed game; here the tutorial is still running, so the
    // start event stays the only one.
    Player().Money(30);
    EXPECT_EQ(TutorialEvents(), Names{"tutorial_started"});
    PlayToUpgradeStep();
    EnterZone(*upgradeArea);
    BuyStorage();
    // The listener stays: the first change to 25 or more after the end starts the guidance.
    Player().Money(25);
    EXPECT_EQ(TutorialEvents().back(), "tutorial_step6_openfirstzone");
}

TEST_F(TutorialSystemTest, AGatePaidBeforeTheMoneyReachesTwentyFiveEndsTheGuidanceUnstarted) {
    BuildTutorial([](Vennor::PlayerData& stored) { stored.tutorialCompleted = true; });
    // 12 pays for the first gate but stays under 25, so the gate opens before step 6 was ever
    // sent. The later 40 must then start nothing.
    Player().Money(12);
    Touch(Gate(0, 0)->Owner());
    StepSeconds(kRiseDone);
    Player().Money(40);
    Touch(Gate(0, 1)->Owner());
    EXPECT_TRUE(TutorialEvents().empty());
    EXPECT_FALSE(arrow->Owner().ActiveSelf()) << "no arrow to a gate that is paid";
}

TEST_F(TutorialSystemTest, WithASectionOpenAtStartUpTheGateGuidanceNeverRuns) {
    BuildTutorial([](Vennor::PlayerData& stored) {
        stored.tutorialCompleted = true;
        stored.lastOpenSectionId = 1;
    });
    // With section 0 stored, this same change to 25 starts the guidance; the stored section 1 is
    // what prevents it.
    Player().Money(25);
    Player().Money(300);
    Touch(Gate(0, 1)->Owner());
    EXPECT_TRUE(TutorialEvents().empty());
    EXPECT_FALSE(arrow->Owner().ActiveSelf());
}

TEST_F(TutorialSystemTest, WithTheTutorialCompletedNothingIsSentAndItsPartsAreHidden) {
    BuildTutorial([](Vennor::PlayerData& stored) {
        stored.tutorialCompleted = true;
        // Needed because the check below covers all analytics, not just the events with the
        // tutorial prefix.
        stored.firstLaunce = false;
    });
    EXPECT_FALSE(arrow->Owner().ActiveSelf());
    EXPECT_FALSE(deposit->Owner().ActiveSelf());
    EXPECT_TRUE(analytics.Events().empty());
    // The deposit's notifications lead nowhere.
    Scan();
    Break().PickUp();
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_FALSE(arrow->Owner().ActiveSelf());
}

TEST_F(TutorialSystemTest, AMissingSceneSettingIsNamedAtStartUp) {
    progression_test::ProgressionOptions options;
    options.early = [](platform::Scene& scene, GameObject& state) {
        // Added without assigning any of its settings, which is why the test calls BuildGame
        // itself: BuildTutorial would fill them in. The fixture's part pointers stay null here, so
        // the step helpers must not be used.
        scene.CreateObject("Tutorial", &state).AddComponent<TutorialSystem>();
    };
    BuildGame(options);
    EXPECT_TRUE(log.Contains("TutorialSystem on \"Game/Tutorial\": tutorialArrow is not set"));
}

}  // namespace
