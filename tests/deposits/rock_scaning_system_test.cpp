// The scanning system: which deposits entering the scanner's reach start a scan, and which
// leaving it stop one.
#include "deposits/rock_scaning_system.h"

#include <gtest/gtest.h>

#include <ostream>

#include "deposit_fixture.h"

namespace deposit_test {
namespace {

// Events are raised on the scanner's listener directly, with no physics involved, so a test
// decides the exact moment a deposit enters or leaves. The outcome is read from the tag, which
// becomes "Mine" when a scan completes.
class RockScaningSystemTest : public DepositFixture {
protected:
    ResourceComponent* deposit = nullptr;

    void SetUp() override {
        BuildGame([&](platform::Scene& scene) { deposit = &AddDeposit(scene, {}); });
    }
    platform::GameObject& Object() { return deposit->Owner(); }
    void Enter() { scanListener->OnEnterEvent.Raise(Object()); }
    void Exit() { scanListener->OnExitEvent.Raise(Object()); }
};

// The three flags hold at the moment of entry; scans is the expected outcome. The cases fill the
// fields by position, so their order here matters.
struct EntryCase {
    const char* label;
    bool tutorialCompleted;
    const char* tag;
    bool stopMoving = false;
    bool stopScanning = false;
    bool stackActive = false;
    bool scans = false;
};
void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.label;
}

class ScanEntry : public RockScaningSystemTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ScanEntry, EnteringTheReachScansWhatTheRunAllows) {
    const EntryCase& c = GetParam();
    Player().tutorialCompleted = c.tutorialCompleted;
    Game().stopMoving = c.stopMoving;
    Game().stopScanning = c.stopScanning;
    Game().stackActive = c.stackActive;
    Object().Tag(c.tag);
    Enter();
    // Lift the flags: only the moment of entry counts (and stopMoving would abort the routine).
    Game().stopMoving = Game().stopScanning = Game().stackActive = false;
    // A scan is unfinished after 0.9 and done by 1.05, so this is just long enough for one that
    // began on entry.
    StepSeconds(1.05);
    // A refused deposit keeps the tag it came with.
    EXPECT_EQ(Object().Tag(), c.scans ? "Mine" : c.tag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanEntry,
    ::testing::Values(
        EntryCase{"Rock", true, "Rock", false, false, false, true},
        EntryCase{"RockWhileFrozen", true, "Rock", true, false, false, false},
        EntryCase{"RockWhileStriking", true, "Rock", false, true, false, false},
        EntryCase{"RockWhileCarryingCubes", true, "Rock", false, false, true, false},
        EntryCase{"TutorialDepositAfterTheTutorial", true, "Tutorial", false, false, false, false},
        EntryCase{"Scanned", true, "Mine", false, false, false, false},
        EntryCase{"RockDuringTheTutorial", false, "Rock", false, false, false, false},
        EntryCase{"TutorialDeposit", false, "Tutorial", false, false, false, true},
        EntryCase{"TutorialDepositWhateverTheFlags", false, "Tutorial", true, true, true, true}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

struct ExitCase {
    const char* label;
    bool tutorialCompleted;
    const char* tag;
    bool stops;
};
void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.label;
}

class ScanExit : public RockScaningSystemTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ScanExit, LeavingTheReachStopsTheScanOfAMatchingDeposit) {
    const ExitCase& c = GetParam();
    Object().Tag(c.tag);
    // Starts the scan on the deposit itself, past the entry rules, so that even a deposit those
    // rules would refuse is in mid-scan when it leaves.
    deposit->Check(true);
    StepSeconds(0.3);
    // Set after the scan has begun, so the value counts for the exit alone.
    Player().tutorialCompleted = c.tutorialCompleted;
    // No flag is tested on the way out.
    Game().stopScanning = Game().stackActive = true;
    Exit();
    // With the 0.3 before the exit this makes 1.1, enough for a scan that was not stopped to
    // finish and change the tag to "Mine".
    StepSeconds(0.8);
    EXPECT_EQ(Object().Tag(), c.stops ? c.tag : "Mine");
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanExit,
                         ::testing::Values(ExitCase{"Rock", true, "Rock", true},
                                           ExitCase{"TutorialDeposit", false, "Tutorial", true},
                                           ExitCase{"RockDuringTheTutorial", false, "Rock", false},
                                           ExitCase{"TutorialDepositAfterTheTutorial", true,
                                                    "Tutorial", false}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(RockScaningSystemTest, ADeadCharacterScansNothingNotEvenTheTutorialsDeposit) {
    // The death sequence suspends picking up and freezes movement.
    Game().stopCollect = true;
    Game().stopMoving = true;
    // stopCollect stays raised in both rounds. In the second it is what makes the difference,
    // since the tutorial's deposit is scanned on entry even with stopMoving, stopScanning and
    // stackActive raised.
    for (const bool tutorialCompleted : {true, false}) {
        SCOPED_TRACE(tutorialCompleted ? "after the tutorial" : "during the tutorial");
        Player().tutorialCompleted = tutorialCompleted;
        Object().Tag(tutorialCompleted ? "Rock" : "Tutorial");
        Enter();
        // Lifted right after the entry, because a frozen character would abort a scan that had
        // wrongly begun and so hide it.
        Game().stopMoving = false;
        StepSeconds(1.05);
        EXPECT_NE(Object().Tag(), "Mine");
        // Takes the deposit out of reach and freezes movement again, so the second round starts
        // from the same state as the first.
        Exit();
        Game().stopMoving = true;
    }
}

TEST_F(RockScaningSystemTest, FlagsRaisedDuringAScanDoNotStopIt) {
    Enter();
    StepSeconds(0.3);
    // Raised 0.3 into the scan. These flags are tested on entry, so the remaining 0.8 still
    // completes it.
    Game().stopScanning = true;
    Game().stackActive = true;
    StepSeconds(0.8);
    EXPECT_EQ(Object().Tag(), "Mine");
}

TEST_F(RockScaningSystemTest, DepositRefusedWhileCarryingIsScannedOnlyAfterReEntering) {
    Game().stackActive = true;
    Enter();
    // The flag goes down while the deposit is still within reach. Nothing tests it again, so 1.5
    // seconds pass without a scan until a new entry is raised.
    Game().stackActive = false;
    StepSeconds(1.5);
    EXPECT_EQ(Object().Tag(), "Rock");
    Exit();
    Enter();
    StepSeconds(1.05);
    EXPECT_EQ(Object().Tag(), "Mine");
}

TEST_F(RockScaningSystemTest, LeavingAfterNineTenthsLeavesItUnscannedAndReEntryRestarts) {
    Enter();
    StepSeconds(0.9);
    Exit();
    StepSeconds(0.5);
    EXPECT_EQ(Object().Tag(), "Rock");
    Enter();
    // Kept progress would add up to 1.8 and finish the scan here. The tag is still "Rock", so the
    // second scan began from zero and needs the further 0.15 to complete.
    StepSeconds(0.9);
    EXPECT_EQ(Object().Tag(), "Rock");
    StepSeconds(0.15);
    EXPECT_EQ(Object().Tag(), "Mine");
}

TEST_F(RockScaningSystemTest, ItsListenersLeaveTheScannerWithTheSystem) {
    // Counts are taken beforehand and compared, not tested for zero, because other listeners may
    // share the scanner's events.
    const std::size_t enters = scanListener->OnEnterEvent.Count();
    const std::size_t exits = scanListener->OnExitEvent.Count();

    engine.Destroy(scanning->Owner());
    Step();  // the system's memory goes at the end of the frame

    EXPECT_EQ(scanListener->OnEnterEvent.Count(), enters - 1);
    EXPECT_EQ(scanListener->OnExitEvent.Count(), exits - 1);
    // Raising the events again would call into the destroyed system if a listener had stayed
    // behind.
    Enter();
    StepSeconds(1.05);
    Exit();
    EXPECT_EQ(Object().Tag(), "Rock");
}

TEST_F(RockScaningSystemTest, TaggedObjectWithoutDepositIsNamedInTheError) {
    platform::GameObject& stone = GetScene().CreateObject("Stone");
    stone.Tag("Rock");
    try {
        // The error passes out of Raise to the caller, and its text names both the object and the
        // tag, which is what leads to the faulty object in a scene.
        scanListener->OnEnterEvent.Raise(stone);
        FAIL() << "a tagged object without a deposit must fail";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what())
                      .find("\"Stone\" is tagged \"Rock\" but has no ResourceComponent"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace deposit_test
