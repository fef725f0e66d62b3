// The player-data installer in a running scene: first run, saving on SaveEvent, restart, a
// damaged stored record kept aside at start-up, a record that reads but is not what this
// version writes kept aside before it is overwritten, and saves that fail while another process
// holds the store.
#include "framework/installers/player_data_installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "child_process.h"
#include "framework/framework_fixture.h"
#include "framework/save/save_extension.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace framework_test {
namespace {

using ::testing::HasSubstr;
using Vennor::PlayerData;
using Vennor::PlayerDataInstaller;
using Vennor::SaveExtension;
using namespace std::chrono_literals;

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

/// The game scene on a real store in a temporary data folder.
class PlayerDataInstallerOnDiskTest : public FrameworkFixture {
protected:
    LogCapture log;
    TempFolder folder;
    std::filesystem::path file = folder / "storage.sqlite3";
    std::unique_ptr<platform::SqliteKeyValueStore> disk =
        std::make_unique<platform::SqliteKeyValueStore>(file);

    PlayerDataInstallerOnDiskTest() { engine.Provide<platform::KeyValueStore>(disk.get()); }

    void BuildGame() {
        engine.SetScenes({[](platform::Scene& scene) { AddCore(scene, {}); }});
        engine.LoadScene(0);
    }
    PlayerData& Record() { return *Boot().PlayerData(); }
    PlayerDataInstaller& Installer() { return *GetScene().FindAll<PlayerDataInstaller>().front(); }
    std::unique_ptr<PlayerData> Stored() {
        return SaveExtension::Decode<PlayerData>(disk->Get(PlayerDataInstaller::saveKey));
    }
    long Logged(const std::string& text) const {
        return std::count_if(log.Lines().begin(), log.Lines().end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
};

/// The bytes of the record this version writes for `record`, edited by `edit`, as stored text.
std::string EditedText(const PlayerData& record,
                       const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    std::vector<std::uint8_t> bytes = Vennor::Base64::Decode(SaveExtension::Encode(record));
    edit(bytes);
    return Vennor::Base64::Encode(bytes);
}

/// Where the entry named `name` starts in `bytes` (at its kind byte).
std::ptrdiff_t EntryAt(const std::vector<std::uint8_t>& bytes, std::string_view name) {
    const std::vector<std::uint8_t> pattern = [&] {
        std::vector<std::uint8_t> p = {0, static_cast<std::uint8_t>(name.size()), 0, 0, 0};
        p.insert(p.end(), name.begin(), name.end());
        return p;
    }();
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return (found - bytes.begin()) - 1;
}

TEST_F(PlayerDataInstallerOnDiskTest, ARecordThatIsNotWhatThisVersionWritesIsKeptBeforeASave) {
    PlayerData saved;
    saved.money = 500;
    saved.storage = 3;
    saved.scannerLevel = 2;
    struct Case {
        std::string label;
        std::function<void(std::vector<std::uint8_t>&)> edit;
        std::int32_t money;
        std::vector<std::string> named;
    };
    const std::vector<Case> cases = {
        // One changed byte: the money's entry names no member, and money has no entry.
        {"a changed byte in a name",
         [](auto& bytes) { bytes[EntryAt(bytes, "money") + 10] = 'x'; },
         0,
         {"an entry of no member: \"monex\"", "no entry for the member \"money\""}},
        // An older record that lacks a member.
        {"a member missing",
         [](auto& bytes) {
             const auto at = EntryAt(bytes, "storage");
             bytes.erase(bytes.begin() + at, bytes.begin() + at + 17);
         },
         500,
         {"no entry for the member \"storage\""}},
        {"a member given twice",
         [](auto& bytes) {
             const std::vector<std::uint8_t> again = {23,  0,   5,   0, 0, 0, 'm', 'o',
                                                      'n', 'e', 'y', 9, 0, 0, 0};
             bytes.insert(bytes.end() - 1, again.begin(), again.end());
         },
         9,
         {"the member given more than once: \"money\""}},
        {"entries in another order",
         [](auto& bytes) {
             const auto at = EntryAt(bytes, "tutorialCompleted");
             std::vector<std::uint8_t> entry(bytes.begin() + at, bytes.begin() + at + 24);
             bytes.erase(bytes.begin() + at, bytes.begin() + at + 24);
             bytes.insert(bytes.end() - 1, entry.begin(), entry.end());
         },
         500,
         {"not in the order or form this version writes"}},
    };
    for (const Case& c : cases) {
        for (const char* key : {"saveKey", "saveKey.damaged", "saveKey.damaged.1"})
            disk->Delete(key);
        const std::string text = EditedText(saved, c.edit);
        disk->Set("saveKey", text);
        const long warnings = Logged("warning:");
        BuildGame();
        // Read by name: everything this version knows is there.
        EXPECT_EQ(Record().money, c.money) << c.label;
        EXPECT_EQ(Record().scannerLevel, 2) << c.label;
        // One warning naming the members, and the stored text kept aside before any save.
        EXPECT_EQ(Logged("warning:"), warnings + 1) << c.label;
        for (const std::string& named : c.named)
            EXPECT_TRUE(log.Contains(named)) << c.label << ": " << named;
        EXPECT_TRUE(log.Contains("kept as \"saveKey.damaged\"")) << c.label;
        EXPECT_EQ(disk->Get("saveKey.damaged"), text) << c.label;

        // The save writes what this version knows; the kept text stays as it was.
        Record().Money(Record().money + 1);
        EXPECT_EQ(Stored()->money, c.money + 1) << c.label;
        EXPECT_EQ(disk->Get("saveKey.damaged"), text) << c.label;
        // The record now is exactly what this version writes: the next start says nothing.
        Boot().GameRestart(0);
        EXPECT_EQ(Logged("warning:"), warnings + 1) << c.label;
        EXPECT_FALSE(disk->HasKey("saveKey.damaged.1")) << c.label;
    }
}

TEST_F(PlayerDataInstallerOnDiskTest, ARecordThisVersionWroteLoadsWithoutAWord) {
    PlayerData saved;
    saved.money = 12;
    SaveExtension::Save(*disk, saved, "saveKey");
    BuildGame();
    EXPECT_EQ(Record().money, 12);
    EXPECT_FALSE(disk->HasKey("saveKey.damaged"));
    EXPECT_FALSE(log.Contains("warning:"));
}

TEST_F(PlayerDataInstallerOnDiskTest, ASaveThatFailsNeitherStallsNorAbortsAndIsWrittenLater) {
    BuildGame();
    disk->LockWait(4ms);  // as a game plays
    std::vector<std::int32_t> heard;
    Keep(Record().OnMoneyChanged.Add([&](std::int32_t money) { heard.push_back(money); }));
    auto holder = HoldWriteLock(file);
    ASSERT_TRUE(holder->Held());

    // The actions that asked for the saves run to their end, and quickly.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(Record().Money(5));
    EXPECT_NO_THROW(Record().Money(6));
    EXPECT_NO_THROW(Record().Storage(2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_EQ(heard, (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(Record().money, 6);
    EXPECT_TRUE(Installer().Unsaved());
    EXPECT_FALSE(disk->HasKey("saveKey"));
    // Logged once, however many saves fail.
    StepSeconds(3.0);
    EXPECT_TRUE(Installer().Unsaved());
    EXPECT_EQ(Logged("Cannot save the player record"), 1);
    EXPECT_TRUE(log.Contains("locked by another process"));

    // The store comes back: the record is written at the next retry, without another save.
    holder->Kill();
    StepSeconds(PlayerDataInstaller::kRetrySeconds + 0.1);
    EXPECT_FALSE(Installer().Unsaved());
    EXPECT_EQ(Stored()->money, 6);
    EXPECT_EQ(Stored()->storage, 2);
    EXPECT_TRUE(log.Contains("is saved again"));
    EXPECT_EQ(Logged("Cannot save the player record"), 1);
}

TEST_F(PlayerDataInstallerOnDiskTest, AnUnsavedRecordIsWrittenOnceMoreBeforeARestartReadsIt) {
    BuildGame();
    disk->LockWait(4ms);
    auto holder = HoldWriteLock(file);
    ASSERT_TRUE(holder->Held());
    Record().Money(40);
    ASSERT_TRUE(Installer().Unsaved());
    holder->Kill();
    // Within the retry time: the restart's own save waits, the installer's last write does not.
    Boot().GameRestart(0);
    EXPECT_EQ(Record().money, 40);
    EXPECT_EQ(Stored()->money, 40);
}

}  // namespace
}  // namespace framework_test
