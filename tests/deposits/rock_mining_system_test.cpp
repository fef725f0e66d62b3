// The mining system: when strikes land, what each strike gives the player, and what stops the
// striking.
#include "deposits/rock_mining_system.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "deposit_fixture.h"

namespace deposit_test {
namespace {

using platform::Vec2;
using platform::Vec3;

// The scene is not built in SetUp: tests call BuildWith, or BuildGame directly, because the
// deposit's settings and number differ between them. Time then advances through explicit steps,
// with or without stay reports for the deposit.
class RockMiningSystemTest : public DepositFixture {
protected:
    ResourceComponent* deposit = nullptr;

    // The tag is set after the build and so replaces the one in settings. A deposit built with the
    // tag "Tutorial" also starts out as "Mine".
    void BuildWith(const DepositSettings& settings = {}) {
        BuildGame([&](platform::Scene& scene) { deposit = &AddDeposit(scene, settings); });
        // As a completed scan leaves it.
        deposit->Owner().Tag("Mine");
    }

    bool Striking() { return animator->GetBool("Mine"); }
    // Both tools are checked, so a state with both shown or both hidden counts as neither pickaxe
    // nor scanner.
    bool PickaxeShown() { return model->pickaxe->ActiveSelf() && !model->scanner->ActiveSelf(); }
    bool ScannerShown() { return model->scanner->ActiveSelf() && !model->pickaxe->ActiveSelf(); }

    /// Steps with stay reports for `seconds` and returns when each strike landed, in seconds
    /// from the first report.
    std::vector<double> StrikeTimes(double seconds) {
        // A strike is noticed by comparing the hit count before and after one frame, so a time is
        // that of the frame's end. The start is read before the first step, which makes the times
        // relative to this call and not to the scene.
        std::vector<double> times;
        const double start = engine.GetTime().time;
        while (engine.GetTime().time - start < seconds) {
            const std::int32_t before = deposit->Hits();
            StepWithStay(kFrame, deposit->Owner());
            if (deposit->Hits() != before) times.push_back(engine.GetTime().time - start);
        }
        return times;
    }

    /// A strike lands on the first frame at or after its time.
    static void ExpectAbout(double actual, double expected) {
        // With an expected time of 0.5, accepts 0.5 up to 0.5 plus one frame. The 1e-6 on both
        // sides absorbs rounding in the summed frame times.
        EXPECT_GE(actual, expected - 1e-6);
        EXPECT_LE(actual, expected + kFrame + 1e-6);
    }
};

TEST_F(RockMiningSystemTest, InitialisingPutsTheScannerInHand) {
    BuildWith();
    EXPECT_TRUE(ScannerShown());
    EXPECT_FALSE(Striking());
}

TEST_F(RockMiningSystemTest, StandingStillBreaksTheDepositWithStrikesAtHalfOneThreeAndTwoOne) {
    BuildWith();
    // Ends before the first strike at 0.5, so the tools, the scan lock and the turn are checked
    // during the wind-up.
    std::vector<double> times = StrikeTimes(0.3);
    EXPECT_TRUE(Striking());
    EXPECT_TRUE(PickaxeShown());
    EXPECT_TRUE(Game().stopScanning);
    EXPECT_NEAR(glm::dot(character->Forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f)
        << "turned to the deposit";

    // The second call counts from its own start, so 0.3 is added back: a strike it reports at 0.2
    // belongs at 0.5. Together the two windows reach 2.35, past the third strike at 2.1 but still
    // inside the follow-through.
    for (double t : StrikeTimes(2.05)) times.push_back(t + 0.3);
    ASSERT_EQ(times.size(), 3u);
    ExpectAbout(times[0], 0.5);
    ExpectAbout(times[1], 1.3);
    ExpectAbout(times[2], 2.1);
    EXPECT_TRUE(deposit->IsDestroy());
    EXPECT_TRUE(Striking()) << "until the follow-through ends";

    // Moves from about 2.35 to 2.45, by which time the follow-through has ended and the scanner is
    // back in hand.
    StepWithStay(0.1, deposit->Owner());
    EXPECT_FALSE(Striking());
    EXPECT_TRUE(ScannerShown());
    EXPECT_FALSE(Game().stopScanning);
    // The stay reports go on after the break, so it is the broken state, not a lack of reports,
    // that keeps the count at three.
    StepWithStay(1.0, deposit->Owner());
    EXPECT_EQ(deposit->Hits(), 3) << "a broken deposit is not struck again";
}

struct TurnCase {
    const char* label;
    /// Where the deposit stands; the character is at the origin, facing +Z.
    Vec3 depositAt;
    /// The character's forward axis after the turn.
    Vec3 facing;
};
// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the raw bytes of the struct.
void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << c.label;
}

class MiningTurn : public RockMiningSystemTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(MiningTurn, CharacterTurnsToTheDepositAboutTheVerticalOnly) {
    DepositSettings settings;
    settings.position = GetParam().depositAt;
    BuildWith(settings);
    // Long enough for the third strike at 2.1, so the turn has had the whole job to finish.
    StepWithStay(2.5, deposit->Owner());
    ASSERT_TRUE(deposit->IsDestroy());
    const platform::Quat facing = character->Rotation();
    // Rotating the up axis must leave it where it was. A turn aimed straight at FootBelow, at (3,
    // -1.5, 0), would pitch the character, and the dot product would drop to 3 / sqrt(11.25),
    // about 0.89.
    EXPECT_NEAR(glm::dot(facing * platform::kUp, platform::kUp), 1.0f, 1e-4f)
        << "the character and its volumes stay upright";
    // The expected facing is the direction to the deposit with its height dropped: FootAbove at
    // (0, 1.2, -2) leaves (0, 0, -2), which normalises to (0, 0, -1).
    EXPECT_NEAR(glm::dot(character->Forward(), GetParam().facing), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MiningTurn,
    ::testing::Values(TurnCase{"FootBelow", Vec3(3.0f, -1.5f, 0.0f), Vec3(1.0f, 0.0f, 0.0f)},
                      TurnCase{"FootAbove", Vec3(0.0f, 1.2f, -2.0f), Vec3(0.0f, 0.0f, -1.0f)},
                      // Nothing to turn towards in the horizontal plane: the facing stays.
                      TurnCase{"RightBelow", Vec3(0.0f, -1.5f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(RockMiningSystemTest, AFrozenCharacterStrikesNothingUntilItMayMoveAgain) {
    BuildWith();
    // Lying dead beside the deposit: no mining starts.
    Game().stopMoving = true;
    // A full second of reports is twice the wind-up, so a strike would have landed if mining had
    // begun.
    StepWithStay(1.0, deposit->Owner());
    EXPECT_EQ(deposit->Hits(), 0);
    EXPECT_FALSE(Striking());
    Game().stopMoving = false;
    // Shorter than the 0.5 wind-up, so the freeze that follows comes before the blow.
    StepWithStay(0.3, deposit->Owner());
    ASSERT_TRUE(Striking()) << "the wind-up is under way";
    // Dying during the wind-up: the blow does not land, and the tools and the scan come back.
    Game().stopMoving = true;
    // Runs well past the moment the blow was due, which tells a cancelled strike from a delayed
    // one.
    StepWithStay(1.5, deposit->Owner());
    EXPECT_EQ(deposit->Hits(), 0);
    EXPECT_FALSE(Striking());
    EXPECT_TRUE(ScannerShown());
    EXPECT_FALSE(Game().stopScanning);
    // Standing again beside it: the striking starts over.
    Game().stopMoving = false;
    // The first strike comes 0.5 after standing up again, not after the 0.2 left from the broken
    // wind-up, so the old progress is dropped.
    const std::vector<double> times = StrikeTimes(0.6);
    ASSERT_EQ(times.size(), 1u);
    ExpectAbout(times[0], 0.5);
}

TEST_F(RockMiningSystemTest, MiningWithoutHapticsStrikesAndGivesTheScannerBack) {
    BuildWith();
    // The service is taken away while the player's vibration setting stays on, so strikes reach
    // the pulse with nothing to carry it out. An error there would show as missing strikes or as a
    // pickaxe left in hand.
    engine.Provide<platform::Haptics>(nullptr);
    Player().hapticEnabled = true;
    // Covers the third strike at 2.1 and the follow-through after it, so the tools have been
    // swapped back by the time they are checked.
    const std::vector<double> times = StrikeTimes(2.4);
    ASSERT_EQ(times.size(), 3u);
    ExpectAbout(times[0], 0.5);
    ExpectAbout(times[2], 2.1);
    EXPECT_TRUE(deposit->IsDestroy());
    EXPECT_FALSE(Striking());
    EXPECT_TRUE(ScannerShown());
    EXPECT_FALSE(Game().stopScanning) << "scanning is allowed again";
}

struct HapticCase {
    const char* label;
    bool enabled;
    // The total for a deposit broken by three strikes, so it has to stay a multiple of three.
    int pulses;
};
void PrintTo(const HapticCase& c, std::ostream* out) {
    *out << c.label;
}

class MiningHaptics : public RockMiningSystemTest,
                      public ::testing::WithParamInterface<HapticCase> {};

TEST_P(MiningHaptics, EveryStrikePulsesWhenVibrationIsOn) {
    BuildWith();
    Player().hapticEnabled = GetParam().enabled;
    // Stops between the first strike at 0.5 and the second at 1.3. One strike's share is then the
    // total divided by three: 3 / 3 gives 1, and 0 / 3 gives 0.
    StepWithStay(0.55, deposit->Owner());
    EXPECT_EQ(haptics.Pulses(), GetParam().pulses / 3);
    // Brings the time to 2.55, past the last strike. The hit count is checked as well, so that no
    // pulses in the "Off" case cannot come from a lack of strikes.
    StepWithStay(2.0, deposit->Owner());
    EXPECT_EQ(deposit->Hits(), 3);
    EXPECT_EQ(haptics.Pulses(), GetParam().pulses);
}

INSTANTIATE_TEST_SUITE_P(Cases, MiningHaptics,
                         ::testing::Values(HapticCase{"On", true, 3}, HapticCase{"Off", false, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

struct EffectCase {
    const char* label;
    ResourceType type;
    bool mining;
    bool cutting;
};
void PrintTo(const EffectCase& c, std::ostream* out) {
    *out << c.label;
}

class MiningEffects : public RockMiningSystemTest,
                      public ::testing::WithParamInterface<EffectCase> {};

TEST_P(MiningEffects, StrikePlaysTheEffectOfTheDepositsKind) {
    DepositSettings settings;
    settings.type = GetParam().type;
    BuildWith(settings);
    // Just short of the strike at 0.5: the wind-up alone must play neither effect.
    StepWithStay(0.45, deposit->Owner());
    EXPECT_FALSE(vfx->mining->IsPlaying());
    EXPECT_FALSE(vfx->cutting->IsPlaying());
    // Reaches 0.55, just past the strike. Both effects are compared, so playing the wrong one
    // fails as surely as playing none.
    StepWithStay(0.1, deposit->Owner());
    EXPECT_EQ(vfx->mining->IsPlaying(), GetParam().mining);
    EXPECT_EQ(vfx->cutting->IsPlaying(), GetParam().cutting);
}

INSTANTIATE_TEST_SUITE_P(Cases, MiningEffects,
                         ::testing::Values(EffectCase{"Rock", ResourceType::Rock, true, false},
                                           EffectCase{"Wood", ResourceType::Wood, false, true}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(RockMiningSystemTest, MovingCharacterDoesNotStrikeAndStoppingStartsTheWindUp) {
    BuildWith();
    // Input of full length, so the character counts as moving although the stay reports keep
    // coming.
    Game().playerInput = Vec2(1.0f, 0.0f);
    StepWithStay(1.0, deposit->Owner());
    EXPECT_EQ(deposit->Hits(), 0);
    EXPECT_FALSE(Striking());
    EXPECT_TRUE(ScannerShown());
    EXPECT_FALSE(Game().stopScanning);

    Game().playerInput = Vec2(0.05f, 0.0f);  // below the threshold: standing
    // The times count from the first standing frame. A strike at 0.5 shows that the second spent
    // moving beside the deposit added nothing to the wind-up.
    const std::vector<double> times = StrikeTimes(0.6);
    ASSERT_EQ(times.size(), 1u);
    ExpectAbout(times[0], 0.5);
}

TEST_F(RockMiningSystemTest, MovingDuringTheWindUpLetsTheStrikeLandThenResets) {
    BuildWith();
    // The movement starts at 0.2, inside the wind-up, and the next step runs to 0.55, just past
    // the strike time. Moving does not cancel a blow that has begun, unlike being frozen.
    StepWithStay(0.2, deposit->Owner());
    Game().playerInput = Vec2(0.0f, -1.0f);
    StepWithStay(0.35, deposit->Owner());
    EXPECT_EQ(deposit->Hits(), 1) << "the strike under way lands";
    EXPECT_TRUE(Striking());
    // At 0.85 the striking has ended, well before the second strike would have been due at 1.3.
    StepWithStay(0.3, deposit->Owner());
    EXPECT_FALSE(Striking());
    EXPECT_TRUE(ScannerShown());
    EXPECT_FALSE(Game().stopScanning);

    Game().playerInput = Vec2(0.0f);
    // A new wind-up of 0.5 fits into this window. The count goes from 1 to 2 because the deposit
    // keeps its hits when the work is interrupted.
    StepWithStay(0.6, deposit->Owner());
    EXPECT_EQ(deposit->Hits(), 2) << "the deposit keeps its strike count";
}

TEST_F(RockMiningSystemTest, AnotherMinableDepositLeavingStopsTheStrikingUntilTheNextStay) {
    DepositSettings otherSpec;
    otherSpec.name = "Other";
    otherSpec.position = Vec3(0.0f, 0.0f, 3.0f);
    ResourceComponent* other = nullptr;
    // Two deposits are needed, so the scene is built without BuildWith and both are tagged by hand
    // below.
    BuildGame([&](platform::Scene& scene) {
        deposit = &AddDeposit(scene, {});
        other = &AddDeposit(scene, otherSpec);
    });
    deposit->Owner().Tag("Mine");
    other->Owner().Tag("Mine");
    // Between the strikes at 0.5 and 1.3, so one hit has landed and the striking is still going
    // on.
    StepWithStay(0.7, deposit->Owner());
    ASSERT_EQ(deposit->Hits(), 1);

    interaction->OnExitEvent.Raise(*character);  // untagged: ignored
    EXPECT_TRUE(Striking());
    // The deposit being struck has not left, yet the exit of another one tagged "Mine" ends the
    // work and gives the scanner back.
    interaction->OnExitEvent.Raise(other->Owner());
    EXPECT_FALSE(Striking());
    EXPECT_TRUE(ScannerShown());
    EXPECT_FALSE(Game().stopScanning);
    // Steps without stay reports for longer than the 0.8 between strikes, so a strike still
    // pending would land here.
    StepSeconds(1.5);
    EXPECT_EQ(deposit->Hits(), 1) << "no stay report, no striking";

    // A fresh stay report is enough to begin again, with a full wind-up before the blow.
    const std::vector<double> times = StrikeTimes(0.6);
    ASSERT_EQ(times.size(), 1u);
    ExpectAbout(times[0], 0.5);
    // The other deposit was named only in an exit and never in a stay report, so no strike goes to
    // it.
    EXPECT_EQ(other->Hits(), 0);
}

TEST_F(RockMiningSystemTest, LeavingTheWorkedDepositStopsTheStriking) {
    BuildWith();
    StepWithStay(0.7, deposit->Owner());
    interaction->OnExitEvent.Raise(deposit->Owner());
    EXPECT_FALSE(Striking());
    // Without the exit, the strikes due at 1.3 and 2.1 would both fall inside this time.
    StepSeconds(2.0);
    EXPECT_EQ(deposit->Hits(), 1);
}

TEST_F(RockMiningSystemTest, UnscannedDepositIsNeverMined) {
    BuildWith();
    // Replaces the "Mine" that BuildWith gave the deposit. Three seconds of reports would
    // otherwise be enough to break it.
    deposit->Owner().Tag("Rock");
    StepWithStay(3.0, deposit->Owner());
    EXPECT_EQ(deposit->Hits(), 0);
    EXPECT_FALSE(Striking());
    EXPECT_TRUE(ScannerShown());
}

TEST_F(RockMiningSystemTest, TutorialDepositRemovedAfterItsBreakEndsTheWorkCleanly) {
    DepositSettings settings;
    settings.isTutorial = true;
    settings.tag = "Tutorial";
    settings.resourceCount = 3;
    BuildWith(settings);
    // The Ref turns empty when the object is destroyed, so it can still be tested at the end, when
    // the plain deposit pointer must no longer be followed.
    const platform::Ref<platform::GameObject> object(&deposit->Owner());
    StepWithStay(2.5, *object);
    EXPECT_TRUE(deposit->IsDestroy());
    // Gives the broken deposit time to be removed while no stay reports mention it. The checks
    // after it use the Ref and the player's side, not the deposit.
    StepSeconds(2.0);
    EXPECT_FALSE(object);
    EXPECT_FALSE(Striking());
    EXPECT_FALSE(Game().stopScanning);
}

struct RigFaultCase {
    const char* label;
    /// Leaves one of the rig's references empty, as a scene without it would.
    void (*unset)(PlayerComponent& rig);
    // The component, the object that carries it and the empty field, as the log must contain them.
    const char* message;
};
void PrintTo(const RigFaultCase& c, std::ostream* out) {
    *out << c.label;
}

class DepositSystemsOnAFaultyRig : public DepositFixture,
                                   public ::testing::WithParamInterface<RigFaultCase> {};

TEST_P(DepositSystemsOnAFaultyRig, NameTheMissingPartOnTheRig) {
    // Has to exist before the build, because the message is logged while the scene starts up.
    framework_test::LogCapture log;
    // The rig is already there when this callback runs, and the reference is emptied inside it, so
    // the systems meet the gap as they start.
    BuildGame([&](platform::Scene&) { GetParam().unset(*rig); });
    EXPECT_TRUE(log.Contains(GetParam().message)) << ::testing::PrintToString(log.Lines());
}

template <typename T>
void Unset(PlayerComponent& rig, std::string_view field) {
    // The field is found by its name as a string, so renaming one in PlayerComponent means
    // changing the matching case below. T has to be the type the field's Ref points to.
    Field<platform::Ref<T>>(rig, field) = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepositSystemsOnAFaultyRig,
    ::testing::Values(
        RigFaultCase{
            "ScanListener",
            [](PlayerComponent& rig) { Unset<TriggerListenerComponent>(rig, "scanListener"); },
            "PlayerComponent on \"Character\": scanListener is not set"},
        RigFaultCase{"InteractionListener",
                     [](PlayerComponent& rig) {
                         Unset<TriggerListenerComponent>(rig, "interactionTriggerListener");
                     },
                     "PlayerComponent on \"Character\": interactionTriggerListener is not set"},
        RigFaultCase{"Model",
                     [](PlayerComponent& rig) { Unset<PlayerModelContoller>(rig, "model"); },
                     "PlayerComponent on \"Character\": model is not set"},
        RigFaultCase{
            "Animator",
            [](PlayerComponent& rig) { Unset<platform::Animator>(rig, "characterAnimator"); },
            "PlayerComponent on \"Character\": characterAnimator is not set"},
        RigFaultCase{"Effects",
                     [](PlayerComponent& rig) { Unset<PlayerVFXComponent>(rig, "vfxComponent"); },
                     "PlayerComponent on \"Character\": vfxComponent is not set"}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

}  // namespace
}  // namespace deposit_test
