// The player record's properties: what each one sends, raises and saves, in which order.
#include "data/player_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/game_config.h"
#include "framework/bootstrap.h"
#include "framework/framework_fixture.h"
#include "platform/analytics/analytics.h"
#include "scene_fixture.h"

namespace {

using ::testing::ElementsAre;
using Vennor::PlayerData;

class PlayerDataTest : public SceneFixture {
protected:
    platform::RecordingAnalytics analytics;
    PlayerData record;
    /// What happened, in order: "save", "money 5", "storage 3".
    std::vector<std::string> trail;

    // Registers the recorder before a test assigns anything, so the events a property sends can be
    // read back from analytics.Events().
    PlayerDataTest() { engine.Provide<platform::Analytics>(&analytics); }

    /// A Bootstrap in the scene whose SaveEvent notes "save" in the trail. Alone it cannot
    /// finish its start-up (it has no player-data installer); the log of that is swallowed.
    void WithBootstrap() {
        // Lives until the end of the function and so covers the start-up that Build triggers.
        const framework_test::LogCapture quiet;
        Build([](platform::Scene& scene) {
            scene.CreateObject("Core").AddComponent<Vennor::Bootstrap>();
        });
        // Can only be done after Build, since the Bootstrap instance comes from the scene it
        // creates.
        Keep(Vennor::Bootstrap::Instance()->SaveEvent.Add([this] { trail.push_back("save"); }));
    }
};

TEST_F(PlayerDataTest, ANewRecordHasTheDefaults) {
    EXPECT_FALSE(record.tutorialCompleted);
    EXPECT_EQ(record.LastOpenSectionId(), 0);
    EXPECT_EQ(record.ScannerLevel(), 0);
    EXPECT_EQ(record.CostumeLevel(), 0);
    EXPECT_EQ(record.StorageLevel(), 0);
    EXPECT_EQ(record.currentWorld, 0);
    EXPECT_TRUE(record.hapticEnabled);
    EXPECT_TRUE(record.firstLaunce);
    EXPECT_EQ(record.Money(), 0);
    EXPECT_EQ(record.Storage(), 0);
}

// Raised adds without wrapping: a sum outside the 32-bit range stops at the nearer limit.
TEST(PlayerDataCounters, RaisingHoldsAtTheLimitsOfA32BitInteger) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t count;
        std::int32_t amount;
        std::int32_t raised;
    };
    // A sum that fits is exact even from a limit: kLeast plus kMost is -1, and kMost minus 1 steps
    // down normally. Only the sums that leave the range are held, such as -5 plus kLeast, which
    // stays at kLeast.
    const Case cases[] = {
        {7, 1, 8},
        {kMost - 1, 1, kMost},
        {kMost, 1, kMost},
        {kMost, kMost, kMost},
        {kMost, -1, kMost - 1},
        {kLeast, -1, kLeast},
        {-5, kLeast, kLeast},
        {kLeast, kMost, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerData::Raised(c.count, c.amount), c.raised) << c.count << " + " << c.amount;
}

TEST_F(PlayerDataTest, LevelPropertiesStoreThenSendTheirEventWithTheValuePlusOne) {
    struct Case {
        // Getter and setter share one name; this pointer type picks the overload that takes a
        // value.
        void (PlayerData::*set)(std::int32_t);
        // The stored field itself, so the check does not rely on the getter being right.
        std::int32_t PlayerData::*field;
        std::int32_t value;
        std::string event;
    };
    // The event carries the level counted from one, so a stored 1 is sent as 2 and -3 as -2. The
    // addition is done in a wider type than the field: INT32_MAX is sent as 2147483648 instead of
    // wrapping to a negative number. Storage levels appear under the name "capacity".
    const std::vector<Case> cases = {
        {&PlayerData::LastOpenSectionId, &PlayerData::lastOpenSectionId, 1, "unlock_zone_2"},
        {&PlayerData::ScannerLevel, &PlayerData::scannerLevel, 1, "upgrade_scanner_lvl2"},
        {&PlayerData::CostumeLevel, &PlayerData::costumeLevel, 9, "upgrade_costume_lvl10"},
        {&PlayerData::StorageLevel, &PlayerData::storageLevel, 0, "upgrade_capacity_lvl1"},
        {&PlayerData::StorageLevel, &PlayerData::storageLevel, -3, "upgrade_capacity_lvl-2"},
        {&PlayerData::ScannerLevel, &PlayerData::scannerLevel, INT32_MAX,
         "upgrade_scanner_lvl2147483648"},
    };
    // Needed for the last check: without a Bootstrap no save could reach the trail, and finding it
    // empty would prove nothing.
    WithBootstrap();
    for (const Case& c : cases) {
        // Drops the events of the previous case, so the match below sees only what this assignment
        // sent.
        analytics.Clear();
        (record.*c.set)(c.value);
        EXPECT_EQ(record.*c.field, c.value) << c.event;
        EXPECT_THAT(analytics.Events(), ElementsAre(c.event));
    }
    // The level properties leave saving to their callers.
    EXPECT_TRUE(trail.empty());
}

TEST_F(PlayerDataTest, AssigningTheSameLevelAgainStillSendsTheEvent) {
    record.ScannerLevel(2);
    record.ScannerLevel(2);
    EXPECT_THAT(analytics.Events(), ElementsAre("upgrade_scanner_lvl3", "upgrade_scanner_lvl3"));
}

// Both properties store first, then notify, then save, so a listener and the save already see the
// new value. Values are stored as given: a storage of -1 is neither rejected nor raised to 0.
TEST_F(PlayerDataTest, MoneyAndStorageNotifyWithTheStoredValueThenSave) {
    WithBootstrap();
    Keep(record.OnMoneyChanged.Add([this](std::int32_t value) {
        // A listener already reads the new value through the property.
        trail.push_back("money " + std::to_string(value) + " reads " +
                        std::to_string(record.Money()));
    }));
    Keep(record.OnStorageChanged.Add([this](std::int32_t value) {
        trail.push_back("storage " + std::to_string(value) + " reads " +
                        std::to_string(record.Storage()));
    }));
    record.Money(5);
    record.Money(5);  // the same value still notifies and saves
    record.Storage(-1);
    EXPECT_THAT(trail, ElementsAre("money 5 reads 5", "save", "money 5 reads 5", "save",
                                   "storage -1 reads -1", "save"));
    // Unlike the level properties, these two send no analytics event.
    EXPECT_TRUE(analytics.Events().empty());
}

TEST_F(PlayerDataTest, WithoutListenersMoneyAndStorageStillStoreAndSave) {
    WithBootstrap();
    record.Money(12);
    record.Storage(3);
    EXPECT_EQ(record.money, 12);
    EXPECT_EQ(record.storage, 3);
    // One save for each assignment, so saving does not depend on anyone listening.
    EXPECT_THAT(trail, ElementsAre("save", "save"));
}

// Uses no fixture, because the fixture would bring an engine. Each thing a property reaches for
// may be absent: storing and notifying still work, while the event and the save are skipped
// without an error.
TEST(PlayerDataOutsideAGameTest, WithoutEngineBootstrapOrAnalyticsAssignmentsOnlyStore) {
    PlayerData record;
    int raised = 0;
    // Held in a local so the listener stays subscribed for the assignments below.
    const auto listening = record.OnMoneyChanged.Add([&](std::int32_t) { ++raised; });
    record.Money(8);
    record.ScannerLevel(1);
    EXPECT_EQ(record.money, 8);
    EXPECT_EQ(record.scannerLevel, 1);
    EXPECT_EQ(raised, 1);
    // An engine without an analytics service: the event is dropped, the value kept.
    platform::Engine engine;
    record.CostumeLevel(4);
    EXPECT_EQ(record.costumeLevel, 4);
}

}  // namespace
