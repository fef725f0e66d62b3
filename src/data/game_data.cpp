/*
 * Stores the run's shared values and announces their changes. Each setter writes its field before
 * raising its event, so a listener that reads the record back finds the new value. Three of them
 * finish in PlayUpgrade, which can throw when the value is already stored and the event already
 * raised.
 */
#include "data/game_data.h"

#include <stdexcept>
#include <string>

namespace Vennor {

void GameData::DeclareFields(platform::FieldList<GameData>& fields) {
    fields.Public("playerInput", &GameData::playerInput)
        .Public("stopMoving", &GameData::stopMoving)
        .Public("stopScanning", &GameData::stopScanning)
        .Public("stopCollect", &GameData::stopCollect)
        .Public("stackActive", &GameData::stackActive)
        .Public("playerSpeed", &GameData::playerSpeed)
        .Private("scanSize", &GameData::scanSize)
        .Private("radiationMaxValue", &GameData::radiationMaxValue)
        .Private("radiation", &GameData::radiation)
        .Public("inSaveZone", &GameData::inSaveZone)
        .Private("maxStorage", &GameData::maxStorage);
}

void GameData::PlayUpgrade(const char* property) const {
    // The rig is checked first, so when the effect is missing too, the error names the rig.
    PlayerComponent* rig = player.Get();
    if (!rig)
        throw std::logic_error(std::string("GameData.") + property +
                               ": the character's rig (player) is not set yet");
    if (!upgradeEffect_)
        throw std::logic_error(std::string("GameData.") + property +
                               ": no upgrade effect is installed for the character");
    upgradeEffect_(*rig, property);
}

void GameData::ScanSize(float value) {
    scanSize = value;
    OnScanSizeChanged.Raise(value);
    PlayUpgrade("ScanSize");
}

void GameData::RadiationMaxValue(float value) {
    radiationMaxValue = value;
    OnMaxRadiationLevelChanged.Raise(value);
    PlayUpgrade("RadiationMaxValue");
}

void GameData::Radiation(float value) {
    radiation = value;
    // With inSaveZone true, 0 is stored silently, while 0.5 there, or 0 outside, still raises the
    // event.
    if (value <= 0.0f && inSaveZone) return;
    OnRadiationLevelChanged.Raise(value);
}

void GameData::MaxStorage(std::int32_t value) {
    maxStorage = value;
    OnMaxStorageChanged.Raise(value);
    PlayUpgrade("MaxStorage");
}

}  // namespace Vennor
