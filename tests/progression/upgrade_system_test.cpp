// The three upgrade lines applied to the run: at every start and after a purchase, in their
// order, with the notification and the save; the stored levels a line does not have; the upgrade
// area opening the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/player_model_contoller.h"
#include "player/scanner_component.h"
#include "progression_fixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;
using progression_test::Field;
using progression_test::ProgressionFixture;
using progression_test::ProgressionOptions;

/// Records the start-up's upgrade notifications and saves, initialised before the upgrade
/// system so that it hears them all.
class StartListener final : public Vennor::GameSystem {
    PLATFORM_CLASS(StartListener, Vennor::GameSystem)
public:
    std::vector<std::string>* heard = nullptr;

    void OnInit() override {
        saves_ = Vennor::Bootstrap::Instance()->SaveEvent.Add([this] { heard->push_back("save"); });
        upgrades_ = Vennor::Bootstrap::Instance()->GetSystem<UpgradeSystem>().OnUpgrade.Add(
            [this] { heard->push_back("upgrade"); });
    }

private:
    platform::Subscription saves_;
    platform::Subscription upgrades_;
};

class UpgradeSystemTest : public ProgressionFixture {
protected:
    std::vector<std::string> heard;

    void BuildListened(ProgressionOptions& options) {
        options.early = [this](platform::Scene& scene, GameObject& state) {
            scene.CreateObject("Listener", &state).AddComponent<StartListener>().heard = &heard;
        };
        BuildGame(options);
    }
};

TEST_F(UpgradeSystemTest, AFirstStartAppliesEntry0OfEachLineRaisesOnUpgradeOnceAndSavesOnce) {
    ProgressionOptions options;
    BuildListened(options);
    // Before the player-loading system's delayed step, start-up has saved only for the levels.
    EXPECT_EQ(heard, (std::vector<std::string>{"upgrade", "save"}));
    EXPECT_FLOAT_EQ(Game().ScanSize(), 1.0f);
    EXPECT_FLOAT_EQ(Game().RadiationMaxValue(), 15.0f);
    EXPECT_EQ(Game().MaxStorage(), 10);
    EXPECT_FLOAT_EQ(rig->Scanner()->vfx->LocalScale().x, 1.0f);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(UpgradeSystemTest, AStorageValueOf12Point9GivesACapacityOf12) {
    ProgressionOptions options;
    options.storageValues = {12.9f, 20.0f, 30.0f};
    BuildGame(options);
    EXPECT_EQ(Game().MaxStorage(), 12);
    EXPECT_EQ(UpgradeSystem::Capacity(-3.7f), -3);
    EXPECT_EQ(UpgradeSystem::Capacity(1e20f), 2147483647);
}

TEST_F(UpgradeSystemTest, APurchaseReassignsEveryValueWithItsNotificationThenSaves) {
    BuildGame();
    std::vector<std::string> order;
    Keep(Game().OnScanSizeChanged.Add(
        [&](float v) { order.push_back("scan " + std::to_string(v)); }));
    Keep(Game().OnMaxRadiationLevelChanged.Add(
        [&](float v) { order.push_back("radiation " + std::to_string(v)); }));
    Keep(Game().OnMaxStorageChanged.Add(
        [&](int v) { order.push_back("storage " + std::to_string(v)); }));
    Keep(upgrades->OnUpgrade.Add([&] { order.push_back("upgrade"); }));
    Keep(Boot().SaveEvent.Add([&] { order.push_back("save"); }));
    // As the upgrade menu buys: the level, then the application.
    Player().ScannerLevel(1);
    upgrades->StatsUpdate();
    EXPECT_EQ(order, (std::vector<std::string>{"scan 1.200000", "radiation 15.000000", "storage 10",
                                               "upgrade", "save"}));
    EXPECT_FLOAT_EQ(rig->Scanner()->vfx->LocalScale().x, 1.2f);
    EXPECT_EQ(Stored()->scannerLevel, 1);
}

struct LevelFaultCase {
    const char* name;
    int scanner;
    int costume;
    int storage;
    /// The levels the run uses and the record then holds.
    int usedScanner;
    int usedCostume;
    int usedStorage;
    std::vector<const char*> warnings;
};

TEST_F(UpgradeSystemTest, StoredLevelsALineDoesNotHaveUseTheNearestOneWithOneWarningEach) {
    // Four levels per line: the highest reached in play is 2.
    const LevelFaultCase cases[] = {
        {"all within", 2, 1, 0, 2, 1, 0, {}},
        {"past the end",
         99,
         1,
         0,
         2,
         1,
         0,
         {"PlayerData.scannerLevel: the stored value 99 lies outside 0 .. 2"}},
        {"the last entry, never reached in play",
         0,
         3,
         0,
         0,
         2,
         0,
         {"PlayerData.costumeLevel: the stored value 3 lies outside 0 .. 2"}},
        {"negative",
         0,
         0,
         -4,
         0,
         0,
         0,
         {"PlayerData.storageLevel: the stored value -4 lies outside 0 .. 2"}},
        {"two at once",
         -1,
         0,
         7,
         0,
         0,
         2,
         {"PlayerData.scannerLevel: the stored value -1",
          "PlayerData.storageLevel: the stored "
          "value 7"}},
    };
    for (const LevelFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressionOptions options;
        options.stored.scannerLevel = c.scanner;
        options.stored.costumeLevel = c.costume;
        options.stored.storageLevel = c.storage;
        heard.clear();
        const std::size_t before = Warnings().size();
        BuildListened(options);
        EXPECT_EQ(Player().scannerLevel, c.usedScanner);
        EXPECT_EQ(Player().costumeLevel, c.usedCostume);
        EXPECT_EQ(Player().storageLevel, c.usedStorage);
        EXPECT_FLOAT_EQ(Game().ScanSize(), options.scanValues[c.usedScanner]);
        EXPECT_FLOAT_EQ(Game().RadiationMaxValue(), options.costumeValues[c.usedCostume]);
        EXPECT_EQ(Game().MaxStorage(), static_cast<int>(options.storageValues[c.usedStorage]));
        const std::vector<std::string> warnings = Warnings();
        ASSERT_EQ(warnings.size(), before + c.warnings.size());
        for (std::size_t i = 0; i < c.warnings.size(); ++i)
            EXPECT_NE(warnings[before + i].find(c.warnings[i]), std::string::npos)
                << warnings[before + i];
        // The mend asks for no save of its own: the record reaches storage with the levels'
        // usual save, the next one.
        EXPECT_EQ(heard, (std::vector<std::string>{"upgrade", "save"}));
        EXPECT_EQ(Stored()->scannerLevel, c.usedScanner);
        // Nothing is sent for it either: the level properties were not assigned.
        EXPECT_EQ(Events("upgrade_scanner_lvl" + std::to_string(c.usedScanner + 1)), 0);
    }
}

TEST_F(UpgradeSystemTest, TheUpgradeAreaOpensTheMenuWhichClosesOnLeavingOnlyAfterTheTutorial) {
    BuildGame();
    Step();  // the screen wires its menu a moment after start-up
    GameObject& area = GetScene().CreateObject("UpgradeArea");
    area.Tag(std::string(UpgradeSystem::kUpgradeTag));
    GameObject& elsewhere = GetScene().CreateObject("Elsewhere");
    GameObject& menu = *screen->UpgradeMenu();

    EnterZone(elsewhere);
    EXPECT_FALSE(menu.ActiveSelf());
    EnterZone(area);
    EXPECT_TRUE(menu.ActiveSelf());
    // While the tutorial runs the menu stays open.
    ExitZone(area);
    EXPECT_TRUE(menu.ActiveSelf());
    Player().tutorialCompleted = true;
    ExitZone(elsewhere);
    EXPECT_TRUE(menu.ActiveSelf());
    ExitZone(area);
    EXPECT_FALSE(menu.ActiveSelf());
}

}  // namespace
