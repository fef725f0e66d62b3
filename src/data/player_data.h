// The player's persistent record: money, upgrade levels, map progress and markers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/field_types.h"

namespace Vennor {

/// The player's progress. The ten data members are public fields and are what the save store
/// keeps (in this order); the notifications belong to the running program and are never stored.
///
/// The level and section properties send a design event ("upgrade_scanner_lvl" and the new
/// level + 1, ...); Money and Storage notify their listeners and then ask the Bootstrap to save.
/// Outside a running game (tools, tests) a record still works: with no engine or no analytics
/// service the event is not sent, and with no Bootstrap no save is asked for.
class PlayerData : public platform::Object {
    PLATFORM_CLASS(PlayerData, void)
public:
    /// The qualified type name the stored form carries.
    static constexpr std::string_view kQualifiedName = "Vennor.PlayerData";

    /// The first-run tutorial has been finished.
    bool tutorialCompleted = false;
    /// Map sections unlocked with money so far.
    std::int32_t lastOpenSectionId = 0;
    /// Level of the scanner upgrade.
    std::int32_t scannerLevel = 0;
    /// Level of the costume upgrade.
    std::int32_t costumeLevel = 0;
    /// Level of the storage (backpack) upgrade.
    std::int32_t storageLevel = 0;
    /// Index of the world the character is in.
    std::int32_t currentWorld = 0;
    /// Vibration feedback is on.
    bool hapticEnabled = true;
    /// The program has never completed its first start-up step.
    bool firstLaunce = true;
    /// Raised by Money with the new amount.
    platform::Event<std::int32_t> OnMoneyChanged;
    /// Raised by Storage with the new load.
    platform::Event<std::int32_t> OnStorageChanged;
    /// Coins owned.
    std::int32_t money = 0;
    /// Current load of the backpack.
    std::int32_t storage = 0;

    PlayerData() = default;

    /// Map sections unlocked so far.
    std::int32_t LastOpenSectionId() const { return lastOpenSectionId; }
    /// Stores the value, then sends "unlock_zone_" + (value + 1).
    void LastOpenSectionId(std::int32_t value);
    /// Level of the scanner upgrade.
    std::int32_t ScannerLevel() const { return scannerLevel; }
    /// Stores the value, then sends "upgrade_scanner_lvl" + (value + 1).
    void ScannerLevel(std::int32_t value);
    /// Level of the costume upgrade.
    std::int32_t CostumeLevel() const { return costumeLevel; }
    /// Stores the value, then sends "upgrade_costume_lvl" + (value + 1).
    void CostumeLevel(std::int32_t value);
    /// Level of the storage upgrade.
    std::int32_t StorageLevel() const { return storageLevel; }
    /// Stores the value, then sends "upgrade_capacity_lvl" + (value + 1).
    void StorageLevel(std::int32_t value);
    /// Coins owned.
    std::int32_t Money() const { return money; }
    /// Stores the value, raises OnMoneyChanged with it, then asks for a save.
    void Money(std::int32_t value);
    /// Current load of the backpack.
    std::int32_t Storage() const { return storage; }
    /// Stores the value, raises OnStorageChanged with it, then asks for a save.
    void Storage(std::int32_t value);

    /// `count` + `amount`, held at the limits of a 32-bit integer instead of wrapping round:
    /// what the counters of the record (money, load, levels) are raised with, so a counter at
    /// its maximum stays there.
    static constexpr std::int32_t Raised(std::int32_t count, std::int32_t amount) {
        const std::int64_t sum = std::int64_t{count} + amount;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    }

    static void DeclareFields(platform::FieldList<PlayerData>& fields) {
        fields.Public("tutorialCompleted", &PlayerData::tutorialCompleted)
            .Public("lastOpenSectionId", &PlayerData::lastOpenSectionId)
            .Public("scannerLevel", &PlayerData::scannerLevel)
            .Public("costumeLevel", &PlayerData::costumeLevel)
            .Public("storageLevel", &PlayerData::storageLevel)
            .Public("currentWorld", &PlayerData::currentWorld)
            .Public("hapticEnabled", &PlayerData::hapticEnabled)
            .Public("firstLaunce", &PlayerData::firstLaunce)
            .Public("money", &PlayerData::money)
            .Public("storage", &PlayerData::storage);
    }

private:
    /// Sends `prefix` followed by the decimal digits of `level` + 1.
    static void SendLevelEvent(std::string_view prefix, std::int32_t level);
    /// Asks the running Bootstrap to save; nothing when there is none.
    static void RequestSave();
};
PLATFORM_REGISTER(PlayerData);

}  // namespace Vennor
