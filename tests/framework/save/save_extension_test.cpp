// Values to and from storage: the default when nothing is stored, replacement, and keeping a
// damaged text aside without ever overwriting an earlier copy.
#include "framework/save/save_extension.h"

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
    store.Set("saveKey", "####");
    EXPECT_THROW(SaveExtension::Load(store, "saveKey", std::make_unique<PlayerData>()),
                 Vennor::SaveFormatError);
    EXPECT_EQ(store.Get("saveKey"), "####");
}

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

TEST(SaveExtensionTest, TheOverloadsWithoutAStoreUseTheEngineService) {
    platform::Engine engine;
    platform::MemoryKeyValueStore store;
    engine.Provide<platform::KeyValueStore>(&store);
    PlayerData record;
    record.storage = 4;
    SaveExtension::Save(record, "saveKey");
    EXPECT_EQ(store.Get("saveKey"), SaveExtension::Encode(record));
    EXPECT_EQ(SaveExtension::Load("saveKey", std::make_unique<PlayerData>())->storage, 4);
}

}  // namespace
