// The player-data installer in a running scene: first run, saving on SaveEvent, restart, and a
// damaged stored record kept aside at start-up.
#include "framework/installers/player_data_installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/framework_fixture.h"
#include "framework/save/save_extension.h"

namespace framework_test {
namespace {

using ::testing::HasSubstr;
using Vennor::PlayerData;
using Vennor::PlayerDataInstaller;
using Vennor::SaveExtension;

/// A memory store that counts its writes.
class CountingStore final : public platform::KeyValueStore {
public:
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    std::string Get(std::string_view key) const override { return inner.Get(key); }
    void Set(std::string_view key, std::string_view value) override {
        ++sets;
        inner.Set(key, value);
    }
    void Delete(std::string_view key) override { inner.Delete(key); }

    platform::MemoryKeyValueStore inner;
    int sets = 0;
};

class PlayerDataInstallerTest : public FrameworkFixture {
protected:
    /// Swallows the Bootstrap's note that these scenes launch no state.
    LogCapture log;
    CountingStore counting;

    PlayerDataInstallerTest() { engine.Provide<platform::KeyValueStore>(&counting); }

    /// The game scene as far as the record is concerned: the Bootstrap and its installers.
    void BuildGame() {
        engine.SetScenes({[](platform::Scene& scene) { AddCore(scene, {}); }});
        engine.LoadScene(0);
    }
    PlayerData& Record() { return *Boot().PlayerData(); }
    std::unique_ptr<PlayerData> Stored() {
        return SaveExtension::Decode<PlayerData>(counting.inner.Get(PlayerDataInstaller::saveKey));
    }
};

TEST_F(PlayerDataInstallerTest, FirstRunHasTheDefaultsAndStoresNothingUntilASave) {
    BuildGame();
    const PlayerData& record = Record();
    EXPECT_FALSE(record.tutorialCompleted);
    EXPECT_TRUE(record.hapticEnabled);
    EXPECT_TRUE(record.firstLaunce);
    EXPECT_EQ(record.money, 0);
    EXPECT_FALSE(counting.HasKey("saveKey"));
    EXPECT_EQ(counting.sets, 0);
    // The record handed out is the installer's live one.
    EXPECT_EQ(&record, GetScene().FindAll<PlayerDataInstaller>().front()->Data());

    Boot().SaveGame();
    EXPECT_EQ(counting.sets, 1);
    EXPECT_EQ(counting.inner.Get("saveKey"), SaveExtension::Encode(record));
}

TEST_F(PlayerDataInstallerTest, EverySaveWritesTheWholeRecordAndTheLastWriteHolds) {
    BuildGame();
    Record().scannerLevel = 2;  // a plain field: saved with the next write
    Record().Money(5);
    Record().Money(6);
    Record().Money(7);
    EXPECT_EQ(counting.sets, 3);
    EXPECT_EQ(Stored()->money, 7);
    EXPECT_EQ(Stored()->scannerLevel, 2);
}

TEST_F(PlayerDataInstallerTest, ARestartReadsBackEveryFieldAsANewRecord) {
    BuildGame();
    PlayerData& before = Record();
    before.tutorialCompleted = true;
    before.currentWorld = 1;
    before.hapticEnabled = false;
    before.LastOpenSectionId(4);
    before.Storage(9);
    Keep(before.OnMoneyChanged.Add([](std::int32_t) {}));
    const std::string written = SaveExtension::Encode(before);

    Boot().GameRestart(0);
    PlayerData& after = Record();
    EXPECT_EQ(SaveExtension::Encode(after), written);
    EXPECT_EQ(after.OnMoneyChanged.Count(), 0u);
    // The old installer's subscription went with its scene: one save, one write.
    const int writes = counting.sets;
    Boot().SaveGame();
    EXPECT_EQ(counting.sets, writes + 1);
}

TEST_F(PlayerDataInstallerTest, ADamagedRecordIsKeptAsideLoggedAndTheGameStartsFresh) {
    counting.inner.Set("saveKey.damaged", "an earlier damaged text");
    counting.inner.Set("saveKey", "Ai8AAAAAACAAAABWZW5ub3Iu");  // cut off inside the type name
    BuildGame();
    EXPECT_EQ(Record().money, 0);
    EXPECT_TRUE(Record().firstLaunce);
    EXPECT_EQ(counting.inner.Get("saveKey.damaged"), "Ai8AAAAAACAAAABWZW5ub3Iu");
    EXPECT_EQ(counting.inner.Get("saveKey.damaged.1"), "an earlier damaged text");
    EXPECT_FALSE(counting.HasKey("saveKey"));
    EXPECT_TRUE(log.Contains("error: The stored player record \"saveKey\" cannot be read"));
    EXPECT_TRUE(log.Contains("truncated"));
    EXPECT_TRUE(log.Contains("\"saveKey.damaged\""));

    // The next save stores a good record; the damaged texts stay.
    Record().Money(1);
    EXPECT_EQ(Stored()->money, 1);
    EXPECT_TRUE(counting.HasKey("saveKey.damaged.1"));
}

TEST_F(PlayerDataInstallerTest, WithoutABootstrapProcessSaysSo) {
    platform::GameObject* holder = nullptr;
    Build([&](platform::Scene& scene) {
        holder = &scene.CreateObject("Loose");
        holder->AddComponent<PlayerDataInstaller>();
    });
    try {
        GetScene().FindAll<PlayerDataInstaller>().front()->Process();
        FAIL() << "expected an error";
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("no Bootstrap"));
        EXPECT_THAT(error.what(), HasSubstr("Loose"));
    }
}

}  // namespace
}  // namespace framework_test
