#include "framework/installers/player_data_installer.h"

#include <stdexcept>
#include <string>

#include "framework/bootstrap.h"
#include "framework/save/save_extension.h"
#include "framework/save/save_format_error.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"

namespace Vennor {

namespace {
const std::string kRecordName =
    "The stored player record \"" + std::string(PlayerDataInstaller::saveKey) + "\"";
}  // namespace

void PlayerDataInstaller::Process() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap)
        throw std::logic_error(platform::DescribePart(*this) +
                               ": there is no Bootstrap to hand the player record to");
    data = HandlePlayerData();
    bootstrap->itemsToInject.push_back(data.get());
    saveSubscription_ = bootstrap->SaveEvent.Add([this] { Save(); });
}

std::unique_ptr<PlayerData> PlayerDataInstaller::HandlePlayerData() {
    return Load();
}

std::unique_ptr<PlayerData> PlayerDataInstaller::Load() {
    return LoadFrom(SaveExtension::Storage());
}

std::unique_ptr<PlayerData> PlayerDataInstaller::LoadFrom(platform::KeyValueStore& store) {
    std::optional<StoredValue<PlayerData>> stored;
    try {
        stored = SaveExtension::Read<PlayerData>(store, saveKey);
    } catch (const SaveFormatError& error) {
        const std::string aside = SaveExtension::KeepDamaged(store, saveKey);
        platform::Log::Error(kRecordName + " cannot be read (" + error.what() +
                             "); it was kept as \"" + aside +
                             "\" and the game starts from a new record");
        return std::make_unique<PlayerData>();
    }
    if (!stored) return std::make_unique<PlayerData>();
    if (!stored->exact) {
        // The next save writes only what this version knows; the stored text must outlive it.
        const std::string aside = SaveExtension::KeepCopy(store, saveKey);
        platform::Log::Warning(
            kRecordName + " is not what this version writes (" + stored->HowItDiffers() +
            "); it was read by name, and its stored text was kept as \"" + aside + "\"");
    }
    return std::move(stored->value);
}

void PlayerDataInstaller::Update() {
    if (unsaved_ && GetEngine().GetTime().realTime >= retryAt_) Write();
}

void PlayerDataInstaller::OnDestroy() {
    // A restart or the end of the game is the last chance this record gets.
    if (unsaved_ && data) Write();
}

void PlayerDataInstaller::Save() {
    // After a failure the store is tried again at the retry, not at every save: a frame that
    // saves several times must not wait for a locked store several times.
    if (unsaved_ && GetEngine().GetTime().realTime < retryAt_) return;
    Write();
}

void PlayerDataInstaller::Write() {
    try {
        SaveExtension::Save(*data, saveKey);
    } catch (const platform::StorageError& error) {
        // The game goes on: the record stays in memory, marked unsaved, and is written at the
        // retry or before the installer goes, whichever comes first.
        if (!unsaved_)
            platform::Log::Error("Cannot save the player record \"" + std::string(saveKey) +
                                 "\" (" + error.what() + "); the game goes on and saves it " +
                                 "as soon as the store takes it again");
        unsaved_ = true;
        retryAt_ = GetEngine().GetTime().realTime + kRetrySeconds;
        return;
    }
    if (unsaved_)
        platform::Log::Info("The player record \"" + std::string(saveKey) + "\" is saved again");
    unsaved_ = false;
}

}  // namespace Vennor
