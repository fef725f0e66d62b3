// Radiation growing outside the safe areas and draining inside them, the world's entrances, the
// exposure figure, and the death sequence from the collapse to the restored control.
#include "radiation/radiation_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "radiation_fixture.h"

namespace radiation_test {
namespace {

// Tests that play the danger as a game would: volumes are entered and left by hand, frames are
// stepped, and the radiation value, the exposure figure and the death count are compared with what
// the rates predict. BuildDanger has to run before Listen, because it creates the radiation system
// whose events fill deaths, shown and exposure. Radiation then grows by the current world's rate
// outside and drains inside, and radiation->stop marks the time from a death to the end of its
// sequence. Tests of that sequence measure from the frame in which StepUntilDeath first sees stop
// set.
class RadiationSystemTest : public RadiationFixture {
protected:
    int deaths = 0;
    std::vector<float> shown;
    std::vector<float> exposure;

    void Listen() {
        Keep(radiation->OnDie.Add([this] { ++deaths; }));
        Keep(Game().OnRadiationLevelChanged.Add([this](float value) { shown.push_back(value); }));
        Keep(radiation->OnCurrentRadiationChanged.Add(
            [this](float value) { exposure.push_back(value); }));
    }
    /// Steps frames until the character dies; false when `seconds` pass first.
    bool StepUntilDeath(double seconds) {
        const double end = Now() + seconds;
        while (!radiation->stop && Now() < end) Step();
        // Reads the flag again instead of comparing times, so a death in the very last frame still
        // counts as one.
        return radiation->stop;
    }
};

TEST_F(RadiationSystemTest, FifteenSecondsOutsideAtOnePerSecondKillOnce) {
    BuildDanger({1.0f, 2.0f});
    EXPECT_EQ(Game().RadiationMaxValue(), 15.0f) << "the first costume";
    Listen();
    StepSeconds(1.0);
    EXPECT_EQ(Game().Radiation(), 0.0f) << "a start counts as inside a safe area";
    GoOutside();
    const double outside = Now();
    // At 1 per second this leaves the value about 0.1 under the maximum of 15, so the death must
    // fall within the 0.2 s that follow.
    StepSeconds(14.9);
    EXPECT_FALSE(radiation->stop);
    EXPECT_NEAR(Game().Radiation(), 14.9f, 0.02f);
    ASSERT_TRUE(StepUntilDeath(0.2));
    EXPECT_NEAR(Now() - outside, 15.0, 2 * kFrame);
    EXPECT_EQ(deaths, 1);
    // Long enough for the 3 s sequence and for the drain from 1 to 0 after it, which takes about a
    // third of a second at 3 per second.
    StepSeconds(5.0);
    EXPECT_EQ(deaths, 1) << "the sequence and the drain after it kill nobody again";
}

struct ThresholdCase {
    const char* label;
    float before;
    bool dies;
};

TEST_F(RadiationSystemTest, ReachingExactlyTheMaximumKills) {
    // 14 + 2 per second over half a second is exactly 15.
    const ThresholdCase cases[] = {{"exactly the maximum", 14.0f, true},
                                   {"a hair below", 13.99f, false}};
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.label);
        BuildDanger({2.0f});
        Listen();
        // The count belongs to the fixture and outlives the rebuilt game, so the death of the
        // first case would otherwise carry into the second.
        deaths = 0;
        GoOutside();
        Game().Radiation(c.before);
        // A single long frame, because 14, 2 and 0.5 are exact as floats and their result is
        // exactly 15; many short frames would add rounding. The other case ends at 14.99 and
        // survives.
        Step(1, 0.5f);
        EXPECT_EQ(deaths, c.dies ? 1 : 0);
        EXPECT_EQ(radiation->stop, c.dies);
    }
}

TEST_F(RadiationSystemTest, ASafeAreaDrainsAFifthOfTheMaximumPerSecond) {
    BuildDanger();
    Listen();
    Game().Radiation(10.0f);
    // Forgets whatever setting the value to 10 reported, so that only the draining frames are
    // judged.
    shown.clear();
    StepSeconds(3.2);
    // A fifth of 15 is 3 per second, so 9.6 are gone and about 0.4 is left. The next 0.2 s could
    // drain 0.6, which is why the value must stop at exactly 0.
    EXPECT_NEAR(Game().Radiation(), 10.0f - 3.0f * 3.2f, 0.06f);
    StepSeconds(0.2);
    EXPECT_EQ(Game().Radiation(), 0.0f);
    ASSERT_FALSE(shown.empty());
    // The bar keeps the last positive value: resting at 0 in a safe area notifies nothing.
    EXPECT_GT(shown.back(), 0.0f);
    // The last value shown can be no more than one frame's drain, since the following frame took
    // it to 0.
    EXPECT_LE(shown.back(), 3.0f * kFrame + 1e-4f);
    const std::size_t count = shown.size();
    StepSeconds(1.0);
    EXPECT_EQ(shown.size(), count);
}

TEST_F(RadiationSystemTest, AVolumeBothSafeAndAnEntranceSetsTheWorldAndItsFigure) {
    BuildDanger({1.0f, 2.0f});
    Listen();
    GameObject& both = Volume("Landing", kSafeTag, 1);
    EnterZone(both);
    EXPECT_EQ(Player().currentWorld, 1);
    EXPECT_TRUE(Game().inSaveZone);
    // One crossing raises two figures in this order: 0.2 for the safe area, then 0.4 once world 1
    // with its rate of 2 is current. The rate counts here although the character is still inside a
    // safe area.
    EXPECT_EQ(exposure, (std::vector<float>{0.2f, 0.2f + 2.0f / 10.0f}));
    EXPECT_FLOAT_EQ(radiation->currentRadiation, 0.4f);
}

TEST_F(RadiationSystemTest, CrossingAnEntranceMakesItsWorldCurrentAndLeavingItChangesNothing) {
    BuildDanger({1.0f, 2.0f});
    Listen();
    GoOutside();
    GameObject& entrance = Volume("Entrance", "Untagged", 1);
    EnterZone(entrance);
    EXPECT_EQ(Player().currentWorld, 1);
    EXPECT_FLOAT_EQ(radiation->currentRadiation, 0.4f);
    // Remembers how many figures were raised so far, to show that leaving the entrance raises no
    // further one.
    const std::size_t raised = exposure.size();
    ExitZone(entrance);
    EXPECT_EQ(Player().currentWorld, 1);
    EXPECT_FALSE(Game().inSaveZone);
    EXPECT_EQ(exposure.size(), raised);
    // The rate follows the world: 2 per second in world 1.
    StepSeconds(1.0);
    EXPECT_NEAR(Game().Radiation(), 2.0f, 0.05f);
    // The death respawns the character in its current world.
    map->PlayerSpawn();
    EXPECT_FLOAT_EQ(rig->Owner().Position().z, mains[1]->Position().z);
}

TEST_F(RadiationSystemTest, AnEntranceToNoWorldOfTheMapIsReportedAndIgnored) {
    BuildDanger();
    GameObject& entrance = Volume("Entrance", "Untagged", 7);
    EnterZone(entrance);
    EXPECT_EQ(Player().currentWorld, 0);
    EXPECT_TRUE(log.Contains("ZoneEntrance on \"Entrance\": ZoneID 7 is no world of the map"));
}

TEST_F(RadiationSystemTest, AWorldWithoutARateUsesTheLastOneWithOneError) {
    BuildDanger({3.0f});
    GoOutside();
    EnterZone(Volume("Entrance", "Untagged", 1));
    EXPECT_FLOAT_EQ(radiation->currentRadiation, 0.2f + 3.0f / 10.0f);
    StepSeconds(2.0);
    EXPECT_NEAR(Game().Radiation(), 6.0f, 0.1f);
    // Comparing the whole list proves that the error is logged once, although two seconds of
    // frames needed the missing rate.
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "error: RadiationSystem on \"Game/Radiation\": radiationLevel has "
                            "no rate for world 1 (it has 1); the last one is used there"}));
}

TEST_F(RadiationSystemTest, OverlappingSafeVolumesKeepTheCharacterSafeUntilItLeavesTheLast) {
    BuildDanger();
    GameObject& main = Volume("Main", kMainTag);
    GameObject& spawn = Volume("Spawn", kSafeTag);
    EnterZone(main);
    EnterZone(spawn);
    // Two volumes are held at this point, so one exit must not end the safety; a plain flag
    // cleared on exit would fail here.
    ExitZone(spawn);
    EXPECT_TRUE(Game().inSaveZone) << "still inside the main zone";
    // Walking from one into the next: the enter comes before the exit.
    EnterZone(spawn);
    ExitZone(main);
    EXPECT_TRUE(Game().inSaveZone);
    ExitZone(spawn);
    EXPECT_FALSE(Game().inSaveZone);
    EXPECT_FLOAT_EQ(radiation->currentRadiation, 0.2f + 1.0f / 10.0f);
}

TEST_F(RadiationSystemTest, TheDyingCharacterRestsThreeSecondsAndStandsUpWithOneInASafeArea) {
    BuildDanger({2.0f});
    Listen();
    // The tutorial listens to OnDie: the character can still move when it hears it.
    std::vector<bool> frozenWhenTold;
    Keep(radiation->OnDie.Add([&] { frozenWhenTold.push_back(Game().stopMoving); }));
    rig->Owner().Position(Vec3(40.0f, 1.0f, 20.0f));
    GoOutside();
    Game().Radiation(14.9f);
    ASSERT_TRUE(StepUntilDeath(0.2));
    EXPECT_EQ(frozenWhenTold, std::vector<bool>{false});
    const double death = Now();
    const float atDeath = Game().Radiation();
    // The listener above saw the character unfrozen, yet it is frozen when the same frame ends:
    // the freeze comes after OnDie is raised.
    EXPECT_TRUE(Game().stopMoving);
    EXPECT_TRUE(Game().stopCollect);
    EXPECT_TRUE(rig->CharacterAnimator()->GetBool("Die"));

    // Crossings during the sequence still count, but nothing grows or drains.
    GameObject& area = Volume("Area", kMainTag);
    EnterZone(area);
    ExitZone(area);
    // The time limit keeps the loop from running forever if the sequence never ends.
    while (radiation->stop && Now() - death < 3.5) {
        ASSERT_EQ(Game().Radiation(), atDeath) << "at " << Now() - death << " s";
        ASSERT_TRUE(Game().stopMoving);
        Step();
    }
    EXPECT_NEAR(Now() - death, 3.0, kFrame);
    EXPECT_EQ(Game().Radiation(), 1.0f);
    // Safe again even though the last crossing was an exit, so the end of the sequence decides
    // this and not the volumes.
    EXPECT_TRUE(Game().inSaveZone);
    EXPECT_FALSE(radiation->stop);
    EXPECT_FALSE(Game().stopMoving);
    EXPECT_FALSE(Game().stopCollect);
    EXPECT_EQ(shown.back(), 1.0f);
    EXPECT_EQ(deaths, 1);
}

TEST_F(RadiationSystemTest, TheSequenceDropsAtHalfASecondRespawnsAtTwoAndFreesAtThree) {
    BuildDanger({2.0f});
    // Away from the main hexagon, so that matching its x and z later can only mean the respawn has
    // happened.
    rig->Owner().Position(Vec3(40.0f, 1.0f, 20.0f));
    GoOutside();
    // A load counted in the backpack: the drop sets it to 0.
    Player().Storage(5);
    Game().Radiation(14.99f);
    ASSERT_TRUE(StepUntilDeath(0.1));
    const double death = Now();
    struct Moment {
        double at;
        bool dropped;
        bool dieParameter;
        bool respawned;
    };
    // Just before and just after each step of the sequence.
    const Moment moments[] = {{0.45, false, true, false}, {0.55, true, true, false},
                              {1.95, true, true, false},  {2.05, true, false, true},
                              {2.95, true, false, true},  {3.05, true, false, true}};
    for (const Moment& moment : moments) {
        // Steps to a time counted from the death, so frame rounding does not add up from one
        // moment to the next.
        StepSeconds(death + moment.at - Now());
        SCOPED_TRACE(moment.at);
        EXPECT_EQ(Player().Storage(), moment.dropped ? 0 : 5);
        // The parameter is cleared with the respawn at 2 s, a full second before movement returns.
        EXPECT_EQ(rig->CharacterAnimator()->GetBool("Die"), moment.dieParameter);
        const Vec3 at = rig->Owner().Position();
        EXPECT_EQ(at.x == mains[0]->Position().x && at.z == mains[0]->Position().z,
                  moment.respawned);
        EXPECT_EQ(Game().stopMoving, moment.at < 3.0);
    }
}

}  // namespace
}  // namespace radiation_test
