// Cost of saving the player record: serialize, encode as Base64, write into the SQLite store in
// the data folder and commit; and of its parts, and of reading it back at start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/player_data.h"
#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "platform/storage/sqlite_key_value_store.h"

namespace {

using Vennor::PlayerData;
using Vennor::PlayerDataInstaller;
using Vennor::SaveExtension;

/// A real database file in a fresh temporary folder, removed afterwards.
class TemporaryStore {
public:
    TemporaryStore()
        : folder_(std::filesystem::temp_directory_path() /
                  ("prospector-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<platform::SqliteKeyValueStore>(folder_ / "storage.sqlite3");
    }
    ~TemporaryStore() {
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    platform::SqliteKeyValueStore& Store() { return *store_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<platform::SqliteKeyValueStore> store_;
};

/// A record of a player well into the game.
void Fill(PlayerData& record) {
    record.tutorialCompleted = true;
    record.lastOpenSectionId = 7;
    record.scannerLevel = 3;
    record.costumeLevel = 2;
    record.storageLevel = 4;
    record.currentWorld = 1;
    record.firstLaunce = false;
    record.storage = 17;
}

/// What every SaveEvent costs: the whole record, committed.
void BM_FullSave(benchmark::State& state) {
    TemporaryStore temporary;
    PlayerData record;
    Fill(record);
    for (auto _ : state) {
        ++record.money;  // a coin picked up
        SaveExtension::Save(temporary.Store(), record, PlayerDataInstaller::saveKey);
    }
}
BENCHMARK(BM_FullSave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The in-memory part of a save: serialize and encode.
void BM_EncodeRecord(benchmark::State& state) {
    PlayerData record;
    Fill(record);
    for (auto _ : state) benchmark::DoNotOptimize(SaveExtension::Encode(record));
}
BENCHMARK(BM_EncodeRecord)->Unit(benchmark::kMicrosecond);

/// The start-up read: fetch, decode and deserialize.
void BM_LoadRecord(benchmark::State& state) {
    TemporaryStore temporary;
    PlayerData record;
    Fill(record);
    SaveExtension::Save(temporary.Store(), record, PlayerDataInstaller::saveKey);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerDataInstaller::LoadFrom(temporary.Store()));
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
