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
/// A stored text that cannot be read is never lost: it is moved to "saveKey.damaged" (an
/// earlier copy there moves on to a numbered key), an error is logged and the game starts from
/// the defaults.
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
    /// Loads the record, adds it to the Bootstrap's injection list and subscribes the save.
    void Process() override;

    /// The live record: the object every system's `player` field receives; null before Process.
    PlayerData* Data() const { return data.get(); }

    /// The record stored in `store`, or the defaults when there is none. A stored text that
    /// cannot be read is moved aside (see the class comment) and logged; the defaults are
    /// returned.
    static std::unique_ptr<PlayerData> LoadFrom(platform::KeyValueStore& store);

    static void DeclareFields(platform::FieldList<PlayerDataInstaller>& fields) {
        fields.Public("isTesting", &PlayerDataInstaller::isTesting)
            .Public("testData", &PlayerDataInstaller::testData);
    }

private:
    std::unique_ptr<PlayerData> HandlePlayerData();
    std::unique_ptr<PlayerData> Load();
    void Save();

    std::unique_ptr<PlayerData> data;
    /// Saving stops when the installer goes, even before its Bootstrap.
    platform::Subscription saveSubscription_;
};
PLATFORM_REGISTER(PlayerDataInstaller);

}  // namespace Vennor
