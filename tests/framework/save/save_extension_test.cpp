// Values to and from storage: the default when nothing is stored, replacement, telling a text
// this version writes from one it only reads, and keeping a text aside without ever
// overwriting an earlier copy.
#include "framework/save/save_extension.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/player_data.h"
#include "framework/save/save_format_error.h"
#include "scene_fixture.h"

namespace {

using Vennor::PlayerData;
using Vennor::SaveExtension;

TEST(SaveExtensionTest, LoadGivesTheDefaultObjectWhenNothingIsStored) {
    platform::MemoryKeyValueStore store;
    auto fallback = std::make_unique<PlayerData>();
    // Taken before the move, which leaves `fallback` null; the comparison below then shows that
    // Load hands back the very object it was given, not a copy.
    PlayerData* address = fallback.get();
    fallback->money = 3;
    const auto loaded = SaveExtension::Load(store, "saveKey", std::move(fallback));
    EXPECT_EQ(loaded.get(), address);
    EXPECT_EQ(loaded->money, 3);
    EXPECT_TRUE(store.Entries().empty());
}

TEST(SaveExtensionTest, SaveReplacesTheEntryAndLoadReadsItBack) {
    platform::MemoryKeyValueStore store;
    PlayerData record;
    record.money = 10;
    SaveExtension::Save(store, record, "saveKey");
    record.money = 11;
    SaveExtension::Save(store, record, "saveKey");
    EXPECT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(SaveExtension::Load(store, "saveKey", std::make_unique<PlayerData>())->money, 11);
}

TEST(SaveExtensionTest, LoadOfADamagedTextThrowsAndLeavesItStored) {
    platform::MemoryKeyValueStore store;
    // '#' is outside the Base64 alphabet that stored texts are written in, so no record can be
    // read from this one.
    store.Set("saveKey", "####");
    EXPECT_THROW(SaveExtension::Load(store, "saveKey", std::make_unique<PlayerData>()),
                 Vennor::SaveFormatError);
    EXPECT_EQ(store.Get("saveKey"), "####");
}

// The unnumbered copy is the newest, and the one it displaces goes to a free number. The second
// call moves "first" to .damaged.1; the third finds that taken and moves "second" to .damaged.2,
// so a higher number is a later copy.
TEST(SaveExtensionTest, KeepDamagedMovesTheTextAsideAndShiftsEarlierCopiesToNumberedKeys) {
    platform::MemoryKeyValueStore store;
    store.Set("saveKey", "first");
    EXPECT_EQ(SaveExtension::KeepDamaged(store, "saveKey"), "saveKey.damaged");
    store.Set("saveKey", "second");
    SaveExtension::KeepDamaged(store, "saveKey");
    store.Set("saveKey", "third");
    SaveExtension::KeepDamaged(store, "saveKey");
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_EQ(store.Get("saveKey.damaged"), "third");
    EXPECT_EQ(store.Get("saveKey.damaged.1"), "first");
    EXPECT_EQ(store.Get("saveKey.damaged.2"), "second");
    EXPECT_EQ(store.Entries().size(), 3u);
}

TEST(SaveExtensionTest, ReadTellsWhetherTheStoredTextIsExactlyWhatThisVersionWrites) {
    platform::MemoryKeyValueStore store;
    EXPECT_FALSE(SaveExtension::Read<PlayerData>(store, "saveKey").has_value());
    PlayerData record;
    record.money = 8;
    SaveExtension::Save(store, record, "saveKey");
    const auto exact = SaveExtension::Read<PlayerData>(store, "saveKey");
    ASSERT_TRUE(exact.has_value());
    EXPECT_TRUE(exact->exact);
    EXPECT_EQ(exact->value->money, 8);
    EXPECT_EQ(exact->text, store.Get("saveKey"));

    // The same members in the two-byte string form read alike, but are not what is written.
    std::vector<std::uint8_t> bytes = Vennor::Base64::Decode(store.Get("saveKey"));
    // These six bytes stand ahead of the type name's string and are copied unchanged; the
    // rewritten string starts right after them.
    const std::vector<std::uint8_t> header(bytes.begin(), bytes.begin() + 6);
    std::vector<std::uint8_t> wide = header;
    const std::string type = SaveExtension::TypeName<PlayerData>();
    // One byte for the string form, then the length in four bytes, low byte first. The length
    // counts characters, not bytes, and with just its low byte filled the name must stay under 256
    // characters.
    wide.insert(wide.end(), {1, static_cast<std::uint8_t>(type.size()), 0, 0, 0});
    for (char c : type) wide.insert(wide.end(), {static_cast<std::uint8_t>(c), 0});
    // 11 is the six header bytes plus five for form and length. With a name of 10 characters the
    // rest is copied from byte 21 and lands at byte 31, as the wide name takes 20 bytes.
    wide.insert(wide.end(), bytes.begin() + 11 + static_cast<std::ptrdiff_t>(type.size()),
                bytes.end());
    store.Set("saveKey", Vennor::Base64::Encode(wide));
    const auto other = SaveExtension::Read<PlayerData>(store, "saveKey");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->value->money, 8);
    // The form of the type name does not count as a difference between members, so `exact` has to
    // reveal it.
    EXPECT_TRUE(other->differences.Empty());
    EXPECT_FALSE(other->exact);
    EXPECT_THAT(other->HowItDiffers(), ::testing::HasSubstr("not in the order or form"));
}

TEST(SaveExtensionTest, KeepCopyLeavesTheEntryAndCopiesTheSameTextOnlyOnce) {
    platform::MemoryKeyValueStore store;
    store.Set("saveKey", "first");
    EXPECT_EQ(SaveExtension::KeepCopy(store, "saveKey"), "saveKey.damaged");
    EXPECT_EQ(store.Get("saveKey"), "first");
    // A run that stopped before it saved again keeps the same text a second time: no new copy.
    SaveExtension::KeepCopy(store, "saveKey");
    // The entry and one copy; had the repeated call made its own, "first" would also sit under
    // .damaged.1.
    EXPECT_EQ(store.Entries().size(), 2u);
    store.Set("saveKey", "second");
    SaveExtension::KeepCopy(store, "saveKey");
    EXPECT_EQ(store.Get("saveKey.damaged"), "second");
    EXPECT_EQ(store.Get("saveKey.damaged.1"), "first");
}

TEST(SaveExtensionTest, TheOverloadsWithoutAStoreUseTheEngineService) {
    platform::Engine engine;
    platform::MemoryKeyValueStore store;
    engine.Provide<platform::KeyValueStore>(&store);
    PlayerData record;
    record.storage = 4;
    SaveExtension::Save(record, "saveKey");
    // Save without a store has to write to the provided one, and what it stores is Encode's text
    // as it stands.
    EXPECT_EQ(store.Get("saveKey"), SaveExtension::Encode(record));
    EXPECT_EQ(SaveExtension::Load("saveKey", std::make_unique<PlayerData>())->storage, 4);
}

}  // namespace
