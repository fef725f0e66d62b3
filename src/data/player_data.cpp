/*
 * Turns writes to the player's record into reports and saves. Level and section setters store,
 * then report through SendLevelEvent; Money and Storage store, raise their event, then call
 * RequestSave. No setter compares with the old value, so writing the same number again repeats
 * these effects.
 */
#include "data/player_data.h"

#include <string>

#include "framework/bootstrap.h"
#include "platform/analytics/analytics.h"
#include "platform/engine.h"

namespace Vennor {

void PlayerData::SendLevelEvent(std::string_view prefix, std::int32_t level) {
    // Each lookup is preceded by its own check, engine first, because the service is reached
    // through the engine.
    if (!platform::Engine::HasCurrent()) return;
    const platform::Engine& engine = platform::Engine::Current();
    if (!engine.HasService<platform::Analytics>()) return;
    // Widened so that the largest level still gets its true successor.
    engine.Service<platform::Analytics>().DesignEvent(std::string(prefix) +
                                                      std::to_string(std::int64_t{level} + 1));
}

void PlayerData::RequestSave() {
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
}

void PlayerData::LastOpenSectionId(std::int32_t value) {
    lastOpenSectionId = value;
    // The stored value counts from 0 and the event from 1: storing 2 sends "unlock_zone_3".
    SendLevelEvent("unlock_zone_", value);
}

void PlayerData::ScannerLevel(std::int32_t value) {
    scannerLevel = value;
    SendLevelEvent("upgrade_scanner_lvl", value);
}

void PlayerData::CostumeLevel(std::int32_t value) {
    costumeLevel = value;
    SendLevelEvent("upgrade_costume_lvl", value);
}

void PlayerData::StorageLevel(std::int32_t value) {
    storageLevel = value;
    SendLevelEvent("upgrade_capacity_lvl", value);
}

void PlayerData::Money(std::int32_t value) {
    money = value;
    OnMoneyChanged.Raise(value);
    RequestSave();
}

void PlayerData::Storage(std::int32_t value) {
    storage = value;
    OnStorageChanged.Raise(value);
    RequestSave();
}

}  // namespace Vennor
