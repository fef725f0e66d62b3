// Deposits: what each strike throws and cuts, the break and the re-forming 30 s later, the scan
// and its abort, and the tutorial deposit's last throw and removal.
#include "deposits/resource_component.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "deposit_fixture.h"

namespace deposit_test {
namespace {

using platform::GameObject;
using platform::Vec3;

class ResourceComponentTest : public DepositFixture {
protected:
    ResourceComponent* deposit = nullptr;

    // `deposit` is null until this has run, so it comes first in a test, after the settings are
    // complete.
    void BuildWith(const DepositSettings& settings) {
        BuildGame([&](platform::Scene& scene) { deposit = &AddDeposit(scene, settings); });
    }

    const DepositParts& Built() const { return Parts(*deposit); }
    // Lists the segments in cutting order, true for one that is still there. It reads the
    // segment's own flag, so the segments of a look that is switched off as a whole can still
    // count as shown.
    static std::vector<bool> Shown(const ResourceFragmentComponent& fragment) {
        std::vector<bool> result;
        for (const auto& segment : fragment.segments) result.push_back(segment->ActiveSelf());
        return result;
    }
};

// Throws ---------------------------------------------------------------------------------------

struct ThrowCase {
    const char* label;
    bool isRadiation;
    std::int32_t resourceCount;
    std::vector<FragmentSettings> struck;
    std::array<std::size_t, 3> perStrike;
};
void PrintTo(const ThrowCase& c, std::ostream* out) {
    *out << c.label;
}

class DepositThrows : public ResourceComponentTest,
                      public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(DepositThrows, EachStrikeThrowsItsShareAndTheThirdBreaks) {
    const ThrowCase& c = GetParam();
    // Just the struck look is taken from the case, the radiation list for a radioactive deposit
    // and the simple list for a plain one; the other list keeps its default.
    DepositSettings settings;
    settings.isRadiation = c.isRadiation;
    settings.resourceCount = c.resourceCount;
    (c.isRadiation ? settings.radiationRocks : settings.simpleRocks) = c.struck;
    BuildWith(settings);

    for (int strike = 0; strike < 3; ++strike) {
        EXPECT_FALSE(deposit->IsDestroy()) << "before strike " << strike + 1;
        // The share of a radioactive strike is ceil(n / 3), limited to what is left. For 10 that
        // is 4, 4 and then 2; for 1 it is 1, 0 and 0.
        EXPECT_EQ(Strike(*deposit), c.perStrike[strike]) << "strike " << strike + 1;
    }
    EXPECT_TRUE(deposit->IsDestroy());
    EXPECT_EQ(deposit->Hits(), 3);
    // Count is what the deposit still holds, so items thrown and items left add up to the starting
    // number, even for a plain deposit that breaks without throwing and keeps all 6.
    EXPECT_EQ(deposit->Count(), c.resourceCount - static_cast<std::int32_t>(Thrown()));
}

// In the plain cases the first two strikes throw nothing and the break throws all that is left
// through an isRad fragment. With two such fragments the total is still 6, as the second finds
// nothing to throw.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepositThrows,
    ::testing::Values(
        ThrowCase{"Radioactive10", true, 10, {{4, true}, {3, false}}, {4, 4, 2}},
        ThrowCase{"Radioactive9", true, 9, {{4, true}}, {3, 3, 3}},
        ThrowCase{"RadioactiveEmpty", true, 0, {{4, true}}, {0, 0, 0}},
        ThrowCase{"RadioactiveOne", true, 1, {{4, true}}, {1, 0, 0}},
        // The throw loop runs on the breaking strike too, and three shares of ceil(n / 3) always
        // cover n: nothing is left for the fragments to throw.
        ThrowCase{"RadioactiveWithoutRadFragment", true, 10, {{4, false}}, {4, 4, 2}},
        ThrowCase{"PlainWithRadFragment", false, 6, {{4, false}, {4, true}}, {0, 0, 6}},
        ThrowCase{"PlainWithTwoRadFragments", false, 6, {{4, true}, {4, true}}, {0, 0, 6}},
        ThrowCase{"PlainWithoutRadFragment", false, 6, {{4, false}, {2, false}}, {0, 0, 0}}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(ResourceComponentTest, ThrownResourcesLandOnOrInsideTheScatterCircle) {
    DepositSettings settings;
    // Thirty items make ten a strike, enough for both kinds of landing spot, on the circle and
    // inside it, to turn up.
    settings.resourceCount = 30;
    settings.radius = 2.0f;
    BuildWith(settings);
    // The position is taken before the strikes because the break sinks the deposit, and the
    // landing heights are measured from where it stood.
    const Vec3 origin = deposit->Owner().Position();
    for (int strike = 0; strike < 3; ++strike) Strike(*deposit);
    StepSeconds(0.3);  // the throws take 0.25 s

    int onCircle = 0;
    for (Resource* resource : GetScene().FindAll<Resource>()) {
        const Vec3 offset = resource->Owner().Position() - origin;
        // Distance is measured in the horizontal plane, and the landing height follows from it: an
        // item on the circle, 2 out, ends 1 above the deposit, and one at the centre would end 3
        // above.
        const float out = std::hypot(offset.x, offset.z);
        EXPECT_LE(out, 2.0f + 1e-3f);
        EXPECT_NEAR(offset.y, 3.0f - out, 1e-3f) << "lands 3 - d above the deposit";
        if (std::abs(out - 2.0f) < 1e-3f) ++onCircle;
        EXPECT_EQ(resource->Owner().Rotation(), platform::IdentityQuat());
    }
    // r >= 0 puts an item on the circle: about half of them, and surely more than a few.
    EXPECT_GT(onCircle, 5);
    // Some items have to land inside the circle as well. With about an even chance for each, all
    // thirty on the circle would come up roughly once in a billion runs.
    EXPECT_LT(onCircle, 30);
}

// Cuts -----------------------------------------------------------------------------------------

TEST_F(ResourceComponentTest, StrikesCutSegmentsInOrderAndIgnoreCutsPastTheList) {
    DepositSettings settings;
    // Lists of different length are struck together, so the same index is valid in one fragment
    // and past the end in the other.
    settings.radiationRocks = {{4, true}, {2, false}};
    BuildWith(settings);
    const auto look = Built().radiationRocks;

    deposit->Mine();
    EXPECT_EQ(Shown(*look[0]), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(Shown(*look[1]), (std::vector<bool>{false, true}));
    deposit->Mine();
    EXPECT_EQ(Shown(*look[0]), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(Shown(*look[1]), (std::vector<bool>{false, false}));
    // The breaking strike takes both remaining segments of the longer fragment, while the shorter
    // one, already empty, stays as it is.
    deposit->Mine();
    EXPECT_EQ(Shown(*look[0]), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Shown(*look[1]), (std::vector<bool>{false, false}));
}

TEST_F(ResourceComponentTest, FragmentCutsOnlyIndicesInsideItsList) {
    DepositSettings settings;
    settings.radiationRocks = {{2, false}};
    BuildWith(settings);
    ResourceFragmentComponent& fragment = *Built().radiationRocks[0];
    // For a list of two, -1 lies before the start and 2 is the first index past the end. Each of
    // these calls has to return without a change or an error.
    for (int id : {-1, 2, 3, 7}) fragment.CutByID(id);
    EXPECT_EQ(Shown(fragment), (std::vector<bool>{true, true}));
    fragment.CutByID(1);
    EXPECT_EQ(Shown(fragment), (std::vector<bool>{true, false}));
    // Disable hides the segments that are left, and ResetSegments brings all of them back,
    // including the one cut by its index before.
    fragment.Disable();
    EXPECT_EQ(Shown(fragment), (std::vector<bool>{false, false}));
    fragment.ResetSegments();
    EXPECT_EQ(Shown(fragment), (std::vector<bool>{true, true}));
}

TEST_F(ResourceComponentTest, DepositWithNothingToCutNeverBreaks) {
    DepositSettings settings;
    settings.isRadiation = false;
    // The struck look of a plain deposit is simpleRocks, so an empty list leaves a strike with no
    // fragment to work on, whatever the radiation list holds.
    settings.simpleRocks = {};
    BuildWith(settings);
    // Five strikes go past the third, at which a deposit with fragments breaks.
    for (int strike = 0; strike < 5; ++strike) deposit->Mine();
    EXPECT_FALSE(deposit->IsDestroy());
    // "Spawn" is the delayed call that re-forms a deposit, so none may be waiting when no break
    // has happened.
    EXPECT_FALSE(engine.GetScheduler().IsInvoking(*deposit, "Spawn"));
}

// Break and re-forming --------------------------------------------------------------------------

TEST_F(ResourceComponentTest, BreakSinksShrinksAndSwitchesTheDepositOff) {
    DepositSettings settings;
    settings.position = Vec3(3.0f, 0.5f, 0.0f);
    BuildWith(settings);
    const platform::CapsuleCollider& collider = *Built().collider;
    const platform::ParticleEffect& effect = *Built().vfx;
    // The effect has to be playing beforehand, or finding it stopped after the break would prove
    // nothing.
    EXPECT_TRUE(effect.IsPlaying());
    for (int strike = 0; strike < 3; ++strike) deposit->Mine();

    EXPECT_TRUE(deposit->IsDestroy());
    EXPECT_FALSE(collider.Enabled());
    EXPECT_FALSE(effect.IsPlaying());
    // The break clears both looks, including the one that was not being struck.
    for (const auto* look : {&Built().simpleRocks, &Built().radiationRocks})
        for (ResourceFragmentComponent* fragment : *look)
            for (bool shown : Shown(*fragment)) EXPECT_FALSE(shown) << fragment->Owner().Path();
    // Sinking and shrinking both end within 2 s. Placed at height 0.5, the deposit moves down by
    // 0.7 to reach -0.2.
    StepSeconds(2.05);
    EXPECT_NEAR(deposit->Owner().Position().y, -0.2f, 1e-4f);
    EXPECT_NEAR(deposit->Owner().LocalScale().x, 0.0f, 1e-4f);
    EXPECT_EQ(deposit->Owner().Tag(), "Rock") << "the break leaves the tag";
}

// `heightAfter` is the height of the deposit once it has re-formed and grown, which differs
// between the two kinds.
struct ReformCase {
    const char* label;
    bool isRadiation;
    float heightAfter;
};
void PrintTo(const ReformCase& c, std::ostream* out) {
    *out << c.label;
}

class DepositReforms : public ResourceComponentTest,
                       public ::testing::WithParamInterface<ReformCase> {};

TEST_P(DepositReforms, ThirtySecondsAfterTheBreakEverythingIsReset) {
    const ReformCase& c = GetParam();
    DepositSettings settings;
    settings.isRadiation = c.isRadiation;
    settings.resourceCount = 6;
    // A placed size other than 1 shows that the deposit grows back to its own scale and not to a
    // fixed one.
    settings.scale = Vec3(2.0f);
    // The plain case needs an isRad fragment here, or its break would throw nothing and the count
    // of the second cycle would be 0.
    settings.simpleRocks = {{4, true}, {3, false}};
    BuildWith(settings);
    deposit->Check(true);
    StepSeconds(1.05);
    ASSERT_EQ(deposit->Owner().Tag(), "Mine");
    for (int strike = 0; strike < 3; ++strike) deposit->Mine();
    ASSERT_TRUE(deposit->IsDestroy());

    // The two steps enclose the 30 s mark: the deposit is still broken at 29.9 s and has re-formed
    // by 30.1 s.
    StepSeconds(29.9);
    EXPECT_TRUE(deposit->IsDestroy()) << "not yet re-formed";
    StepSeconds(0.2);
    EXPECT_FALSE(deposit->IsDestroy());
    EXPECT_EQ(deposit->Hits(), 0);
    EXPECT_EQ(deposit->Count(), 6);
    // The tag goes back from "Mine" to "Rock", so the deposit has to be scanned again before it
    // counts as ready for mining.
    EXPECT_EQ(deposit->Owner().Tag(), "Rock");
    EXPECT_TRUE(Built().collider->Enabled());
    EXPECT_TRUE(Built().vfx->IsPlaying());
    for (ResourceFragmentComponent* fragment : Built().simpleRocks) {
        EXPECT_TRUE(fragment->Owner().ActiveSelf()) << "the plain look is shown";
        for (bool shown : Shown(*fragment)) EXPECT_TRUE(shown);
    }
    for (ResourceFragmentComponent* fragment : Built().radiationRocks) {
        EXPECT_FALSE(fragment->Owner().ActiveSelf()) << "the radiation look is hidden";
        // The segments are restored although their look is hidden, so the next scan reveals whole
        // crystals and not the remains of the last cycle.
        for (bool shown : Shown(*fragment)) EXPECT_TRUE(shown);
    }
    StepSeconds(2.05);
    EXPECT_NEAR(deposit->Owner().LocalScale().x, 2.0f, 1e-4f) << "grown back to its placed size";
    for (ResourceFragmentComponent* fragment : Built().simpleRocks)
        EXPECT_NEAR(fragment->Owner().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(deposit->Owner().Position().y, c.heightAfter, 1e-4f);

    // A second cycle throws the full count again.
    deposit->Check(true);
    // No Check(false) was needed in between: the first scan ended by itself, and a new Check(true)
    // starts another.
    StepSeconds(1.05);
    std::size_t thrown = 0;
    for (int strike = 0; strike < 3; ++strike) thrown += Strike(*deposit);
    // Both kinds reach 6 by different ways: 2, 2 and 2 for the radioactive deposit, 0, 0 and 6 for
    // the plain one.
    EXPECT_EQ(thrown, 6u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DepositReforms,
                         ::testing::Values(ReformCase{"Plain", false, 0.2f},
                                           // No height tween: it stays where the break sank it.
                                           ReformCase{"Radioactive", true, -0.2f}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// Scanning -------------------------------------------------------------------------------------

TEST_F(ResourceComponentTest, ScanOfOneSecondRevealsTheRadioactiveLook) {
    DepositSettings settings;
    BuildWith(settings);
    const GameObject& decal = *Built().decal;
    int scans = 0;
    // The handler counts completed scans, so a scan that is merely started does not show up in it.
    Keep(deposit->OnResourceScan.Add([&] { ++scans; }));

    deposit->Check(true);
    EXPECT_TRUE(decal.ActiveSelf());
    StepSeconds(0.5);
    // The second move has just begun, slowly: it eases in.
    EXPECT_NEAR(decal.LocalPosition().y, 1.2f, 0.01f) << "first move up to decalMove.x";
    // This brings the scan to 0.95 s, and the next step to 1.05 s, so the change of tag is pinned
    // to the full second.
    StepSeconds(0.45);
    EXPECT_EQ(deposit->Owner().Tag(), "Rock");
    EXPECT_EQ(scans, 0);
    StepSeconds(0.1);
    EXPECT_EQ(deposit->Owner().Tag(), "Mine");
    EXPECT_EQ(scans, 1);
    EXPECT_FALSE(decal.ActiveSelf());
    EXPECT_NEAR(decal.LocalPosition().y, 0.1f, 1e-3f) << "second move to decalMove.y";
    // The change of look starts when the scan ends and runs a little longer: the plain fragments
    // shrink to nothing while the radiation ones are switched on and grow.
    StepSeconds(0.3);
    for (ResourceFragmentComponent* fragment : Built().simpleRocks)
        EXPECT_NEAR(fragment->Owner().LocalScale().x, 0.0f, 1e-4f);
    for (ResourceFragmentComponent* fragment : Built().radiationRocks) {
        EXPECT_TRUE(fragment->Owner().ActiveSelf());
        EXPECT_NEAR(fragment->Owner().LocalScale().x, 1.0f, 1e-4f);
    }
}

TEST_F(ResourceComponentTest, PlainDepositKeepsItsLookWhenScanned) {
    DepositSettings settings;
    settings.isRadiation = false;
    BuildWith(settings);
    deposit->Check(true);
    StepSeconds(1.4);
    EXPECT_EQ(deposit->Owner().Tag(), "Mine");
    // A plain deposit has one look to shrink and to grow again, so these fragments end at full
    // size only because growing has the last word.
    for (ResourceFragmentComponent* fragment : Built().simpleRocks) {
        EXPECT_TRUE(fragment->Owner().ActiveSelf());
        EXPECT_NEAR(fragment->Owner().LocalScale().x, 1.0f, 1e-4f)
            << "the grow tween is started last";
    }
    for (ResourceFragmentComponent* fragment : Built().radiationRocks)
        EXPECT_FALSE(fragment->Owner().ActiveSelf());
}

// Movement is frozen from `freezeAt` to `thawAt`, and `completes` tells whether the scan still
// ends in the "Mine" tag.
struct AbortCase {
    const char* label;
    /// Seconds into the scan when movement freezes, and when it may move again.
    double freezeAt;
    double thawAt;
    bool completes;
};
void PrintTo(const AbortCase& c, std::ostream* out) {
    *out << c.label;
}

class ScanAbort : public ResourceComponentTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(ScanAbort, MovementFrozenAtTheSecondMoveOrAtTheEndLeavesTheScanIncomplete) {
    const AbortCase& c = GetParam();
    DepositSettings settings;
    BuildWith(settings);
    const GameObject& decal = *Built().decal;
    int scans = 0;
    Keep(deposit->OnResourceScan.Add([&] { ++scans; }));
    deposit->Check(true);
    StepSeconds(c.freezeAt);
    Game().stopMoving = true;
    // The three steps add up to 2 s in every case, such as 0.55 + 0.35 + 1.1, so each scan had
    // ample time to complete.
    StepSeconds(c.thawAt - c.freezeAt);
    Game().stopMoving = false;
    StepSeconds(2.0 - c.thawAt);

    EXPECT_EQ(deposit->Owner().Tag(), c.completes ? "Mine" : "Rock");
    EXPECT_EQ(scans, c.completes ? 1 : 0);
    EXPECT_EQ(decal.ActiveSelf(), !c.completes) << "an aborted scan leaves the decal shown";
    EXPECT_NEAR(decal.LocalPosition().y, 0.1f, 1e-3f) << "the second move runs either way";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanAbort,
                         ::testing::Values(AbortCase{"BeforeTheRead", 0.45, 2.0, false},
                                           // A death that falls in the second half.
                                           AbortCase{"AfterTheRead", 0.55, 2.0, false},
                                           AbortCase{"OnlyBetweenTheReads", 0.55, 0.9, true}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(ResourceComponentTest, StoppedScanStartsOverFromTheBeginning) {
    DepositSettings settings;
    BuildWith(settings);
    deposit->Check(true);
    StepSeconds(0.9);
    deposit->Check(false);
    // Had the scan gone on, it would be at 1.4 s by now and the tag would have changed.
    StepSeconds(0.5);
    EXPECT_EQ(deposit->Owner().Tag(), "Rock");

    deposit->Check(true);
    // A scan that resumed at 0.9 s would have needed just 0.1 s more, so "Rock" at this point
    // proves a fresh start.
    StepSeconds(0.9);
    EXPECT_EQ(deposit->Owner().Tag(), "Rock") << "the full second again";
    StepSeconds(0.15);
    EXPECT_EQ(deposit->Owner().Tag(), "Mine");
}

TEST_F(ResourceComponentTest, SecondCheckRunsASecondScanAndFalseStopsBoth) {
    DepositSettings settings;
    BuildWith(settings);
    int scans = 0;
    Keep(deposit->OnResourceScan.Add([&] { ++scans; }));
    deposit->Check(true);
    StepSeconds(0.3);
    // A second Check(true) does not replace the running scan. They end at 1.0 s and 1.3 s, both
    // within the 1.8 s stepped here, and each raises the event.
    deposit->Check(true);
    StepSeconds(1.5);
    EXPECT_EQ(scans, 2);

    // The tag is put back by hand so that a scan completing after the stop would be seen.
    deposit->Owner().Tag("Rock");
    deposit->Check(true);
    StepSeconds(0.3);
    deposit->Check(true);
    StepSeconds(0.3);
    // One Check(false) has to stop both running scans; if either survived, it would complete in
    // the time below and raise the count to 3.
    deposit->Check(false);
    StepSeconds(1.5);
    EXPECT_EQ(scans, 2);
    EXPECT_EQ(deposit->Owner().Tag(), "Rock");
}

// The tutorial deposit ---------------------------------------------------------------------------

TEST_F(ResourceComponentTest, TutorialDepositReportsItsLastThrowOnceAndLeaves) {
    DepositSettings settings;
    settings.isTutorial = true;
    settings.tag = "Tutorial";
    // Five items are thrown in shares of ceil(5 / 3) = 2, so the strikes give 2, 2 and 1 and the
    // third empties the deposit.
    settings.resourceCount = 5;
    BuildWith(settings);
    EXPECT_EQ(deposit->Owner().Tag(), "Tutorial") << "keeps its placed tag";
    std::vector<Resource*> reported;
    Keep(
        deposit->OnResourceDestroy.Add([&](Resource& resource) { reported.push_back(&resource); }));
    // The Ref turns false once its object is destroyed, while the plain `deposit` pointer would
    // dangle, so the checks after the removal go through the Ref and the scene.
    const platform::Ref<GameObject> object(&deposit->Owner());

    deposit->Mine();
    deposit->Mine();
    EXPECT_TRUE(reported.empty());
    deposit->Mine();
    // ASSERT guards the index below: with nothing reported, reading the first entry would be
    // undefined.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], GetScene().FindAll<Resource>().back()) << "the last item thrown";
    deposit->Mine();
    EXPECT_EQ(reported.size(), 1u) << "nothing left to throw, nothing to report";

    StepSeconds(1.9);
    EXPECT_TRUE(object);
    StepSeconds(0.2);
    EXPECT_FALSE(object) << "removed 2 s after the last throw";
    // This passes the 30 s after which other deposits re-form.
    StepSeconds(30.0);
    EXPECT_EQ(GetScene().Find("Deposit"), nullptr) << "never re-forms";
    // The thrown items do not belong to the deposit's tree and outlast its removal.
    EXPECT_EQ(Thrown(), 5u);
}

TEST_F(ResourceComponentTest, TutorialDepositSpawnsWhenFirstActivated) {
    DepositSettings settings;
    settings.isTutorial = true;
    settings.tag = "Tutorial";
    settings.active = false;
    settings.scale = Vec3(1.5f);
    BuildWith(settings);
    // The count is filled in by the creation step, so a deposit placed inactive holds 0 until it
    // is first switched on.
    EXPECT_EQ(deposit->Count(), 0) << "no creation step while inactive";
    deposit->Owner().SetActive(true);
    // The count is there as soon as SetActive returns, with no time stepped; 10 is the default of
    // the settings, which this test leaves alone.
    EXPECT_EQ(deposit->Count(), 10);
    EXPECT_EQ(deposit->Owner().Tag(), "Tutorial");
    StepSeconds(1.05);
    EXPECT_EQ(deposit->Owner().LocalScale(), Vec3(1.5f)) << "grown to the size it was placed with";
}

// Faults of the scene data ----------------------------------------------------------------------

struct FaultCase {
    const char* label;
    /// Strikes the deposit takes before the faulty one.
    int strikesBefore;
    /// Breaks the deposit's scene data.
    void (*spoil)(ResourceComponent& deposit, const DepositParts& parts, platform::Template& bare);
    const char* message;
};
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.label;
}

class FaultyDeposit : public ResourceComponentTest,
                      public ::testing::WithParamInterface<FaultCase> {
protected:
    /// A loose-resource template without its Resource.
    platform::Template bare{"Bare"};
};

TEST_P(FaultyDeposit, StrikeNamesTheFaultAndChangesNothing) {
    const FaultCase& c = GetParam();
    DepositSettings settings;
    settings.resourceCount = 9;
    BuildWith(settings);
    for (int strike = 0; strike < c.strikesBefore; ++strike) deposit->Mine();
    // The state is recorded before the data is spoiled, so the comparison below covers the failing
    // strike alone.
    const std::size_t thrown = Thrown();
    const std::vector<bool> shown = Shown(*Built().radiationRocks[0]);
    c.spoil(*deposit, Built(), bare);
    try {
        deposit->Mine();
        FAIL() << "the strike must fail";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    // A strike has to check all it needs before it cuts, throws or counts anything. After two good
    // strikes, for example, 6 items are out and 3 are left, and the failed third must leave it so.
    EXPECT_EQ(deposit->Hits(), c.strikesBefore);
    EXPECT_EQ(Thrown(), thrown);
    EXPECT_EQ(deposit->Count(), 9 - static_cast<std::int32_t>(thrown));
    // The first fragment is compared because one case destroys the second.
    EXPECT_EQ(Shown(*Built().radiationRocks[0]), shown);
    EXPECT_FALSE(deposit->IsDestroy());
}

// The collider and the plain fragments are spoiled after two strikes, which makes the faulty one
// the breaking strike, where both looks and the collider are switched off.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaultyDeposit,
    ::testing::Values(
        FaultCase{"RemovedStruckFragment", 0,
                  [](ResourceComponent&, const DepositParts& parts, platform::Template&) {
                      // The object is destroyed rather than the list entry cleared, and the strike
                      // follows with no time stepped, so the reference has to read as unset right
                      // away.
                      platform::Engine::Current().Destroy(parts.radiationRocks[1]->Owner());
                  },
                  "ResourceComponent on \"Deposit\": targetRocks[1] is not set"},
        FaultCase{"NoTemplate", 0,
                  [](ResourceComponent& deposit, const DepositParts&, platform::Template&) {
                      Field<platform::Template*>(deposit, "radiationFragment") = nullptr;
                  },
                  "ResourceComponent on \"Deposit\": radiationFragment is not set"},
        FaultCase{"TemplateWithoutResource", 1,
                  [](ResourceComponent& deposit, const DepositParts&, platform::Template& bare) {
                      // This template is set but holds no Resource, so a check for null alone
                      // would let it through.
                      Field<platform::Template*>(deposit, "radiationFragment") = &bare;
                  },
                  "radiationFragment \"Bare\" has no Resource"},
        FaultCase{"BreakWithoutCollider", 2,
                  [](ResourceComponent& deposit, const DepositParts&, platform::Template&) {
                      Field<platform::Ref<platform::CapsuleCollider>>(deposit, "collider") =
                          nullptr;
                  },
                  "ResourceComponent on \"Deposit\": collider is not set"},
        FaultCase{"BreakWithEmptyPlainFragment", 2,
                  [](ResourceComponent& deposit, const DepositParts&, platform::Template&) {
                      Fragments(deposit, "simpleRocks")[0] = nullptr;
                  },
                  "ResourceComponent on \"Deposit\": simpleRocks[0] is not set"}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

}  // namespace
}  // namespace deposit_test
