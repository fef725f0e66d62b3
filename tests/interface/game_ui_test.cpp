// The game screen on the real level: its counters, the upgrade menu's rows and purchases, the
// tutorial's radiation warning, the full-bag effects, the settings panel and the money button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case_name.h"
#include "data/upgrade_config.h"
#include "framework/extensions/reflection_extensions.h"
#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "game_screen_fixture.h"
#include "interface/settings_button_component.h"
#include "platform/ui/canvas.h"
#include "player/player_component.h"
#include "player/player_vfx_component.h"
#include "progression/upgrade_system.h"

namespace interface_test {
namespace {

using platform::Button;

/// One row of the menu as the tests read it.
struct RowView {
    std::string cost;
    std::string level;
    bool interactable;
    float greyed;
};

class GameUiTest : public GameScreenFixture {
protected:
    // Reads what the player would see from the widgets, not from the upgrade system, so a row that
    // was not refreshed shows its old values here. The button supplies both the availability and
    // the grey.
    RowView Row(const std::string& row, const std::string& buy) {
        const Button& button = Part<Button>("UpgradeMenu/" + row + "/" + buy);
        return {TextAt("UpgradeMenu/" + row + "/" + buy + "/Price"),
                TextAt("UpgradeMenu/" + row + "/Level"), button.Interactable(), Greyed(button)};
    }
    RowView Scanner() { return Row("ScannerRow", "BuyScanner"); }
    RowView Costume() { return Row("CostumeRow", "BuyCostume"); }
    RowView Storage() { return Row("StorageRow", "BuyStorage"); }

    // Reads the record back from the store, which lets a test tell a change that was saved from
    // one that so far exists only in the live Record().
    std::unique_ptr<Vennor::PlayerData> Stored() {
        return Vennor::SaveExtension::Load(store, Vennor::PlayerDataInstaller::saveKey,
                                           std::make_unique<Vennor::PlayerData>());
    }
    // Counts exact matches of the name, so an expected 1 rules out an event sent twice as well as
    // one not sent.
    int Sent(const std::string& name) {
        const auto& events = analytics.Events();
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
};

void ExpectRow(const RowView& row, const std::string& cost, const std::string& level,
               bool available, const std::string& which) {
    // The checks sit in a shared helper, so a failure would point here for every caller; the trace
    // adds the row or the moment it belongs to.
    SCOPED_TRACE(which);
    EXPECT_EQ(row.cost, cost);
    EXPECT_EQ(row.level, level);
    EXPECT_EQ(row.interactable, available);
    // Grey follows from availability: exactly 0 for a row that can be bought and exactly 1 for one
    // that cannot, with nothing in between.
    EXPECT_EQ(row.greyed, available ? 0.0f : 1.0f);
}

// The level's lines: the scanner has 6 levels (level 1 costs 20), the costume 6 (25), the
// storage 7 (12, then 19).
struct RowCase {
    const char* name;
    bool tutorialCompleted;
    std::int32_t money;
    // Stored levels count from 0 while the menu counts from 1, so 0 reads as LEVEL 1. A line is
    // finished at its level count less two: 4 for the scanner's six levels, 5 for the storage's
    // seven.
    std::int32_t scannerLevel;
    std::int32_t storageLevel;
    RowView scanner;
    RowView costume;
    RowView storage;
};

class MenuRows : public GameUiTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(MenuRows, ShowPriceLevelAndAvailability) {
    const RowCase& c = GetParam();
    Vennor::PlayerData record;
    record.tutorialCompleted = c.tutorialCompleted;
    record.money = c.money;
    Start(record);
    // Levels go in after start-up, as a record from a configuration with more levels would
    // leave them: the upgrade system's own start-up would otherwise mend them first.
    Record().scannerLevel = c.scannerLevel;
    Record().storageLevel = c.storageLevel;
    // Opening the menu is what fills the rows in, so the levels have to be in the record before
    // this call.
    Screen().OpenUpgradeMenu();
    ASSERT_TRUE(At("UpgradeMenu").ActiveInHierarchy());
    ExpectRow(Scanner(), c.scanner.cost, c.scanner.level, c.scanner.interactable, "scanner");
    ExpectRow(Costume(), c.costume.cost, c.costume.level, c.costume.interactable, "costume");
    ExpectRow(Storage(), c.storage.cost, c.storage.level, c.storage.interactable, "storage");
}

INSTANTIATE_TEST_SUITE_P(
    GameUi, MenuRows,
    ::testing::Values(
        // The last level but one finishes a line, whatever the money.
        RowCase{"FinishedLinesShowMax",
                true,
                1000000,
                4,
                5,
                {"MAX", "MAX", false, 1},
                {"25", "LEVEL 1", true, 0},
                {"MAX", "MAX", false, 1}},
        // A stored level past the line's end (a configuration with more levels) also reads as
        // finished, and nothing is read past the end of the line.
        RowCase{"LevelsPastTheEndShowMax",
                true,
                1000000,
                9,
                40,
                {"MAX", "MAX", false, 1},
                {"25", "LEVEL 1", true, 0},
                {"MAX", "MAX", false, 1}},
        // During the tutorial only the backpack can be bought, as soon as the money covers it.
        RowCase{"TutorialOpensOnlyTheBackpack",
                false,
                1000,
                0,
                0,
                {"20", "LEVEL 1", false, 1},
                {"25", "LEVEL 1", false, 1},
                {"12", "LEVEL 1", true, 0}},
        RowCase{"TutorialBackpackNeedsItsPrice",
                false,
                11,
                0,
                0,
                {"20", "LEVEL 1", false, 1},
                {"25", "LEVEL 1", false, 1},
                {"12", "LEVEL 1", false, 1}},
        RowCase{"AfterTheTutorialEachRowByItsPrice",
                true,
                22,
                0,
                1,
                {"20", "LEVEL 1", true, 0},
                {"25", "LEVEL 1", false, 1},
                {"19", "LEVEL 2", true, 0}}),
    test_support::CaseName());

// The money counter follows each change at once, but the rows keep the state worked out when the
// menu was opened. Opening the menu again, even though it was not closed, works them out anew.
TEST_F(GameUiTest, MoneyGainedWhileTheMenuIsOpenChangesNoRowUntilItReopens) {
    Vennor::PlayerData record;
    record.tutorialCompleted = true;
    Start(record);
    Screen().OpenUpgradeMenu();
    ExpectRow(Scanner(), "20", "LEVEL 1", false, "before");

    Record().Money(1000);
    EXPECT_EQ(TextAt("MoneyCounter/Value"), "1000");
    ExpectRow(Scanner(), "20", "LEVEL 1", false, "money gained");
    ExpectRow(Storage(), "12", "LEVEL 1", false, "money gained");

    Screen().OpenUpgradeMenu();
    ExpectRow(Scanner(), "20", "LEVEL 1", true, "reopened");
    ExpectRow(Storage(), "12", "LEVEL 1", true, "reopened");
}

TEST_F(GameUiTest, BuyingTheBackpackForAllTheMoneyRaisesItAndRefreshesEveryRow) {
    // Entry 1 holds the price of the step from stored level 0 to 1, normally 12. At 15 it equals
    // all the money in the record, the boundary at which the purchase must still go through and
    // leave exactly 0. The list is reached by the field's name, so renaming that field means
    // changing this string too.
    auto& storageLine = assets.Load<UpgradeConfig>("config/upgrades/storage.json");
    Vennor::ReflectionExtensions::FetchField<std::vector<MultiValue>>(storageLine, "values")[1]
        .cost = 15;
    Vennor::PlayerData record;
    record.money = 15;
    Start(record);
    Screen().OpenUpgradeMenu();
    ExpectRow(Storage(), "15", "LEVEL 1", true, "before");
    // Texts the purchase must write again.
    for (const char* text :
         {"ScannerRow/BuyScanner/Price", "CostumeRow/Level", "StorageRow/BuyStorage/Price"})
        Part<platform::Text>(std::string("UpgradeMenu/") + text).text.clear();

    ASSERT_TRUE(Part<Button>("UpgradeMenu/StorageRow/BuyStorage").Click());
    EXPECT_EQ(Record().money, 0);
    EXPECT_EQ(Record().storageLevel, 1);
    // This 15 is the capacity at stored level 1 and has nothing to do with the price of 15 set
    // above; stored level 2 gives 20.
    EXPECT_EQ(Run().MaxStorage(), 15);
    // The event carries the level as the player sees it, so stored level 1 is sent as lvl2.
    EXPECT_EQ(Sent("upgrade_capacity_lvl2"), 1);
    EXPECT_EQ(TextAt("MoneyCounter/Value"), "0");
    EXPECT_EQ(TextAt("BagCounter/Value"), "0/15");
    // The scanner's price and the costume's level were cleared above, so these texts can only be
    // right if buying the backpack rewrote the other rows as well.
    ExpectRow(Scanner(), "20", "LEVEL 1", false, "scanner after");
    ExpectRow(Costume(), "25", "LEVEL 1", false, "costume after");
    // The next price comes from the following entry, which was left at 19; with no money left the
    // row is closed.
    ExpectRow(Storage(), "19", "LEVEL 2", false, "storage after");
    const auto stored = Stored();
    EXPECT_EQ(stored->storageLevel, 1);
    EXPECT_EQ(stored->money, 0);
}

TEST_F(GameUiTest, ScannerAndCostumePurchasesChargeTheLevelReached) {
    Vennor::PlayerData record;
    record.tutorialCompleted = true;
    record.money = 100;
    Start(record);
    Screen().OpenUpgradeMenu();
    ASSERT_TRUE(Part<Button>("UpgradeMenu/ScannerRow/BuyScanner").Click());
    EXPECT_EQ(Record().scannerLevel, 1);
    // 100 less the first price of 20. The row moves on to the next price, 30, which the remaining
    // 80 still covers.
    EXPECT_EQ(Record().money, 80);
    EXPECT_FLOAT_EQ(Run().ScanSize(), 1.2f);
    ExpectRow(Scanner(), "30", "LEVEL 2", true, "scanner");
    ASSERT_TRUE(Part<Button>("UpgradeMenu/CostumeRow/BuyCostume").Click());
    EXPECT_EQ(Record().costumeLevel, 1);
    // 80 less the costume's 25. The 55 left covers the next price of 37, so this row stays open
    // too.
    EXPECT_EQ(Record().money, 55);
    EXPECT_FLOAT_EQ(Run().RadiationMaxValue(), 20.0f);
    ExpectRow(Costume(), "37", "LEVEL 2", true, "costume");
    EXPECT_EQ(Sent("upgrade_scanner_lvl2"), 1);
    EXPECT_EQ(Sent("upgrade_costume_lvl2"), 1);
}

TEST_F(GameUiTest, TheMenuClosesOnlyAfterTheTutorialAndShowsItsHintsDuringIt) {
    Start();
    Screen().OpenUpgradeMenu();
    EXPECT_TRUE(At("UpgradeMenu/Hint").ActiveSelf());
    EXPECT_TRUE(At("UpgradeMenu/StorageRow/HintGlow").ActiveSelf());
    // The button accepts the press even during the tutorial; it is the screen that ignores it, so
    // the menu must still be active afterwards.
    ASSERT_TRUE(Part<Button>("UpgradeMenu/CloseMenu").Click());
    EXPECT_TRUE(At("UpgradeMenu").ActiveSelf());

    // Writing the flag alone does not touch the hints already shown. They are decided when the
    // menu opens, hence the second OpenUpgradeMenu.
    Record().tutorialCompleted = true;
    Screen().OpenUpgradeMenu();
    EXPECT_FALSE(At("UpgradeMenu/Hint").ActiveSelf());
    EXPECT_FALSE(At("UpgradeMenu/StorageRow/HintGlow").ActiveSelf());
    ASSERT_TRUE(Part<Button>("UpgradeMenu/CloseMenu").Click());
    EXPECT_FALSE(At("UpgradeMenu").ActiveSelf());
}

TEST_F(GameUiTest, CountersShowTheLoadedValues) {
    Vennor::PlayerData record;
    // A negative amount is shown as it stands, minus sign included, and is not raised to zero.
    record.money = -7;
    record.storageLevel = 2;
    Start(record);
    EXPECT_EQ(TextAt("MoneyCounter/Value"), "-7");
    EXPECT_EQ(TextAt("BagCounter/Value"), "0/20");
    Record().Storage(12);
    EXPECT_EQ(TextAt("BagCounter/Value"), "12/20");
    // The load and the capacity change separately, and either one alone must rewrite the whole
    // counter: first 0/20 becomes 12/20, then 12/50.
    Run().MaxStorage(50);
    EXPECT_EQ(TextAt("BagCounter/Value"), "12/50");
}

TEST_F(GameUiTest, TheMoneyButtonAddsAHundredAndSaves) {
    Vennor::PlayerData record;
    record.money = 5;
    Start(record);
    // 5 + 100 = 105, and the same figure has to turn up in the live record, in the counter and in
    // the save.
    ASSERT_TRUE(Part<Button>("MoneyButton").Click());
    EXPECT_EQ(Record().money, 105);
    EXPECT_EQ(TextAt("MoneyCounter/Value"), "105");
    EXPECT_EQ(Stored()->money, 105);
}

// The tutorial's warning: its routine is counted by the scheduler, its text fades and pulses.
TEST_F(GameUiTest, TheRadiationWarningRunsAboveEightDuringTheTutorialOnly) {
    Start();
    // A large maximum keeps the bar's own pulse out of the count.
    Run().OnMaxRadiationLevelChanged.Raise(100.0f);
    platform::Text& warning = Part<platform::Text>("RadiationWarning");
    // Counts every routine in the scheduler, not just the warning's. The checks therefore compare
    // with a count taken shortly before and never with a fixed number.
    const auto running = [this] { return engine.GetScheduler().RunningCount(); };

    std::size_t before = running();
    Run().OnRadiationLevelChanged.Raise(8.5f);
    EXPECT_EQ(running(), before + 1);
    // The warning is already running, so a second value above 8 must not start another one beside
    // it.
    Run().OnRadiationLevelChanged.Raise(9.0f);
    Run().OnRadiationLevelChanged.Raise(8.0f);  // exactly 8: neither starts nor stops
    EXPECT_EQ(running(), before + 1);
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(warning.Alpha(), 1.0f);
    // It pulses: larger than at rest once in every 2.5 s.
    float largest = 0.0f;
    // 150 frames cover the 2.5 s period, so one peak falls inside the loop wherever in the pulse
    // it begins. Keeping the largest scale avoids having to hit the peak on an exact frame.
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        largest = std::max(largest, warning.Owner().LocalScale().x);
    }
    EXPECT_GT(largest, 1.1f);

    before = running();
    Run().OnRadiationLevelChanged.Raise(7.9f);
    // Falling below 8 removes the routine at once, while the text still needs time to fade; that
    // is why the alpha is read only after a further wait.
    EXPECT_EQ(running(), before - 1);
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(warning.Alpha(), 0.0f);

    // Started again, then the tutorial ends: no value stops it any more, or starts another.
    Run().OnRadiationLevelChanged.Raise(8.5f);
    // Lets the fade-in finish before the tutorial ends, so the last alpha check sees a warning
    // that stayed on and not one still on its way up.
    StepSeconds(1.2);
    Record().tutorialCompleted = true;
    before = running();
    Run().OnRadiationLevelChanged.Raise(7.9f);
    Run().OnRadiationLevelChanged.Raise(12.0f);
    EXPECT_EQ(running(), before);
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(warning.Alpha(), 1.0f);
}

TEST_F(GameUiTest, AFullBackpackStartsTheFullBagRoutineEachTimeAndTheNextLowerLoadClearsIt) {
    Start();
    platform::Image& indicator = Part<platform::Image>("BagFull");
    // The effects component must hold this very image, since the alpha checks below read the
    // indicator through the scene and not through the component.
    ASSERT_EQ(Rig().VfxComponent()->bagIsFull.Get(), &indicator);
    const auto running = [this] { return engine.GetScheduler().RunningCount(); };
    const std::int32_t capacity = Run().MaxStorage();

    std::size_t before = running();
    Record().Storage(capacity);
    // The same full load again is not filtered out as unchanged: each call starts a routine of its
    // own, which makes two.
    Record().Storage(capacity);
    EXPECT_EQ(running(), before + 2);
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(indicator.Alpha(), 1.0f);

    before = running();
    // One unit below capacity is enough to clear the effect, and the first such load must stop
    // both routines, not just the latest.
    Record().Storage(capacity - 1);
    EXPECT_EQ(running(), before - 2);
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(indicator.Alpha(), 0.0f);

    // Cleared once: a further lower load fades nothing.
    indicator.Alpha(0.6f);
    Record().Storage(capacity - 2);
    StepSeconds(1.2);
    // 0.6 is neither end of a fade, so a fade in either direction would have moved it within the
    // 1.2 s.
    EXPECT_FLOAT_EQ(indicator.Alpha(), 0.6f);
}

TEST_F(GameUiTest, TheGearShowsAndHidesTheSettingsPanel) {
    Start();
    platform::Image& panel = Part<platform::Image>("Settings");
    platform::Image& toggle = Part<platform::Image>("Settings/Vibration");
    // Gives any fade begun at start-up time to end, so the zeros below are settled values.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(toggle.Alpha(), 0.0f);

    ASSERT_TRUE(Part<Button>("Gear").Click());
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(panel.Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(toggle.Alpha(), 1.0f);
    // The Off icon is an image with an alpha of its own, so it can stay behind while the toggle's
    // face fades; it is checked separately for that reason.
    EXPECT_FLOAT_EQ(Part<platform::Image>("Settings/Vibration/Off").Alpha(), 1.0f);

    ASSERT_TRUE(Part<Button>("Gear").Click());
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(toggle.Alpha(), 0.0f);
}

TEST_F(GameUiTest, TheVibrationToggleFlipsTheSettingAndItsIcon) {
    Vennor::PlayerData record;
    record.hapticEnabled = false;
    record.firstLaunce = false;  // a first launch switches vibration on
    Start(record);
    platform::GameObject& off = At("Settings/Vibration/Off");
    EXPECT_TRUE(off.ActiveSelf());
    ASSERT_TRUE(Part<Button>("Settings/Vibration").Click());
    EXPECT_TRUE(Record().hapticEnabled);
    EXPECT_FALSE(off.ActiveSelf());
    // No save of its own: the setting goes with the next one.
    EXPECT_FALSE(Stored()->hapticEnabled);
    // A money change saves the whole record, which carries the vibration setting along with it.
    Record().Money(1);
    EXPECT_TRUE(Stored()->hapticEnabled);
}

TEST_F(GameUiTest, DieFadesTheOverlayInHoldsItAndFadesItOut) {
    Start();
    platform::Image& overlay = Part<platform::Image>("DieFx");
    EXPECT_FLOAT_EQ(overlay.Alpha(), 0.0f);
    Screen().Die();
    Screen().DieFXPos(platform::Vec3(100.0f, 200.0f, 5.0f));
    // The waits add up from the call to Die: at 1.5 s the overlay is full, at 2.5 s it is still
    // held, at 3.25 s it is partly faded and at 4.05 s it is gone. Changing either fade or the
    // hold means moving these points as well.
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(overlay.Alpha(), 1.0f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(overlay.Alpha(), 1.0f);
    StepSeconds(0.75);
    EXPECT_GT(overlay.Alpha(), 0.0f);
    EXPECT_LT(overlay.Alpha(), 1.0f);
    StepSeconds(0.8);
    EXPECT_FLOAT_EQ(overlay.Alpha(), 0.0f);
}

// The whole way a player buys: a mouse press and release on the backpack's buy button.
TEST_F(GameUiTest, APressOnTheBackpacksBuyButtonBuysItsFirstLevel) {
    Vennor::PlayerData record;
    record.money = 30;
    Start(record);
    Screen().OpenUpgradeMenu();
    // The point is taken from the button's rectangle on screen once the menu is open, so the test
    // does not depend on fixed coordinates when the layout moves.
    const platform::Vec2 centre =
        Part<platform::RectTransform>("UpgradeMenu/StorageRow/BuyStorage").ScreenRect().Center();
    // Press and release each get a frame of their own, so the input is processed as two separate
    // steps. The other purchase tests call Click directly and skip this path.
    input.PointerDown(centre);
    Step();
    input.PointerUp();
    Step();
    EXPECT_EQ(Record().storageLevel, 1);
    // 30 less the first storage price of 12.
    EXPECT_EQ(Record().money, 18);
    EXPECT_EQ(TextAt("UpgradeMenu/StorageRow/Level"), "LEVEL 2");
    EXPECT_EQ(Stored()->storageLevel, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace interface_test
