// Start-up of the character: the rig published in the run record, the money and the empty
// backpack pushed 0.1 s later, and the first launch recorded once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "player_scene_fixture.h"

namespace {

constexpr const char* kFirstLaunch = "first_game_launch";

class PlayerLoadingSystemTest : public PlayerSceneFixture {
protected:
    std::vector<int> moneyHeard;
    std::vector<int> storageHeard;
    int saves = 0;

    /// Stores a record as an earlier run would have left it.
    void Store(const Vennor::PlayerData& record) {
        Vennor::SaveExtension::Save(store, record, Vennor::PlayerDataInstaller::saveKey);
    }
    /// The record as it is stored now.
    std::unique_ptr<Vennor::PlayerData> Stored() {
        return Vennor::SaveExtension::Load(store, Vennor::PlayerDataInstaller::saveKey,
                                           std::make_unique<Vennor::PlayerData>());
    }
    /// Builds the game and listens to the records as the game screen would, before Init runs.
    void BuildAndListen() {
        BuildGame();
        Keep(Player().OnMoneyChanged.Add([this](int value) { moneyHeard.push_back(value); }));
        Keep(Player().OnStorageChanged.Add([this](int value) { storageHeard.push_back(value); }));
        Keep(Boot().SaveEvent.Add([this] { ++saves; }));
    }
    int FirstLaunchEvents() const {
        const auto& events = analytics.Events();
        return static_cast<int>(std::count(events.begin(), events.end(), kFirstLaunch));
    }
};

TEST_F(PlayerLoadingSystemTest, PublishesTheTaggedRigAtInitialisation) {
    BuildGame();
    ASSERT_TRUE(Game().player);
    EXPECT_EQ(&Game().player->Owner(), character);
}

TEST_F(PlayerLoadingSystemTest, MoneyAndEmptyBackpackArePushedOnce0_1SecondsLater) {
    Vennor::PlayerData earlier;
    earlier.money = 42;
    earlier.storage = 17;
    earlier.firstLaunce = false;
    Store(earlier);
    BuildAndListen();
    Step(5);  // 0.083 s
    EXPECT_TRUE(moneyHeard.empty());
    EXPECT_TRUE(storageHeard.empty());
    Step(2);  // 0.117 s
    EXPECT_EQ(moneyHeard, std::vector<int>{42});
    EXPECT_EQ(storageHeard, std::vector<int>{0});
    EXPECT_EQ(Player().Storage(), 0);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(Stored()->storage, 0);
    StepSeconds(1.0);
    EXPECT_EQ(moneyHeard.size(), 1u);
}

TEST_F(PlayerLoadingSystemTest, FirstLaunchIsRecordedAndSavedOnce) {
    BuildAndListen();
    StepSeconds(0.2);
    EXPECT_EQ(FirstLaunchEvents(), 1);
    EXPECT_FALSE(Player().firstLaunce);
    EXPECT_TRUE(Player().hapticEnabled);
    EXPECT_EQ(saves, 3);  // money, storage, first launch
    EXPECT_FALSE(Stored()->firstLaunce);

    // The next start of the game reads the saved marker and sends nothing.
    BuildGame();
    StepSeconds(0.2);
    EXPECT_EQ(FirstLaunchEvents(), 1);
}

TEST_F(PlayerLoadingSystemTest, FirstLaunchSwitchesVibrationOn) {
    Vennor::PlayerData fresh;
    fresh.hapticEnabled = false;
    Store(fresh);
    BuildGame();
    StepSeconds(0.2);
    EXPECT_TRUE(Player().hapticEnabled);
}

TEST_F(PlayerLoadingSystemTest, LaterStartKeepsVibrationSwitchedOff) {
    Vennor::PlayerData earlier;
    earlier.firstLaunce = false;
    earlier.hapticEnabled = false;
    Store(earlier);
    BuildGame();
    StepSeconds(0.2);
    EXPECT_EQ(FirstLaunchEvents(), 0);
    EXPECT_FALSE(Player().hapticEnabled);
}

struct MissingRigCase {
    const char* name;
    PlayerSceneOptions options;
    const char* message;
};

TEST_F(PlayerLoadingSystemTest, AMissingCharacterIsNamed) {
    const MissingRigCase cases[] = {
        {"no object bears the tag",
         {.characterTag = "Untagged"},
         "PlayerLoadingSystem on \"Game/Loading\": no active object is tagged \"Player\""},
        {"the tagged object has no rig",
         {.rig = false},
         "\"Character\", tagged \"Player\", has no PlayerComponent"},
    };
    for (const MissingRigCase& c : cases) {
        SCOPED_TRACE(c.name);
        framework_test::LogCapture log;
        BuildGame(c.options);
        EXPECT_TRUE(log.Contains(c.message)) << ::testing::PrintToString(log.Lines());
        EXPECT_FALSE(Game().player);
    }
}

}  // namespace
