// The second start-up installer: loads the player record and writes it back on every save.
#pragma once

#include <memory>
#include <string_view>

#include "data/player_data.h"
#include "framework/installers/installer.h"
#include "platform/core/event.h"
#include "platform/storage/key_value_store.h"

namespace Vennor {

class Bootstrap;

/// Reads the player record from storage (or makes a default one), hands it to the Bootstrap for
/// injection, and writes it whole under `saveKey` whenever the Bootstrap raises SaveEvent.
///
/// Nothing stored is lost without a word. A stored text that cannot be read is moved to
/// "saveKey.damaged" (an earlier copy there moves on to a numbered key), an error is logged and
/// the game starts from the defaults. A text that reads but is not exactly what this version
/// writes (an entry of no member, a member without an entry or given twice) is read by name, and
/// copied to "saveKey.damaged" the same way before anything overwrites it, with one warning.
///
/// A save that fails (the store locked by another process, a full disk) never reaches the code
/// that asked for it: the error is logged once, the record stays marked unsaved, and the store
/// is tried again every kRetrySeconds of real time (saves asked for in between only leave the
/// record marked, so a frame waits for a locked store once at most) and once more when the
/// installer goes (a restart, the end of the game).
class PlayerDataInstaller : public Installer {
    PLATFORM_CLASS(PlayerDataInstaller, Installer)
public:
    /// The storage key of the record.
    static constexpr std::string_view saveKey = "saveKey";

    /// Scene setting kept for the development scenes; loading does not consult it.
    bool isTesting = false;
    /// Scene setting (a PlayerData asset) kept for the development scenes; loading does not
    /// consult it.
    PlayerData* testData = nullptr;

    /// After the state installer, before the injection installer.
    int Order() const override { return 2; }
    /// Seconds of real time between two attempts to write a record whose save failed.
    static constexpr double kRetrySeconds = 1.0;

    /// Loads the record, adds it to the Bootstrap's injection list and subscribes the save.
    void Process() override;
    /// Writes an unsaved record again once the retry time has come.
    void Update() override;
    /// Writes an unsaved record once more before the scene goes.
    void OnDestroy() override;

    /// The live record: the object every system's `player` field receives; null before Process.
    PlayerData* Data() const { return data.get(); }
    /// Whether the last attempt to write the record failed: what is in memory is not stored.
    bool Unsaved() const { return unsaved_; }

    /// The record stored in `store`, or the defaults when there is none. A stored text that
    /// cannot be read, or is not exactly what this version writes, is kept aside and logged
    /// (see the class comment). A store that fails throws StorageError.
    static std::unique_ptr<PlayerData> LoadFrom(platform::KeyValueStore& store);

    static void DeclareFields(platform::FieldList<PlayerDataInstaller>& fields) {
        fields.Public("isTesting", &PlayerDataInstaller::isTesting)
            .Public("testData", &PlayerDataInstaller::testData);
    }

private:
    std::unique_ptr<PlayerData> HandlePlayerData();
    std::unique_ptr<PlayerData> Load();
    /// The SaveEvent handler: writes the record, unless a failed write waits for its retry.
    void Save();
    /// Writes the record; a failure is logged once and leaves it marked unsaved.
    void Write();

    std::unique_ptr<PlayerData> data;
    /// Saving stops when the installer goes, even before its Bootstrap.
    platform::Subscription saveSubscription_;
    /// The last write failed; logged once until a write succeeds.
    bool unsaved_ = false;
    /// Real time of the next attempt while unsaved.
    double retryAt_ = 0.0;
};
PLATFORM_REGISTER(PlayerDataInstaller);

}  // namespace Vennor
