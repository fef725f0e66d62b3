#include "data/game_data.h"

#include <stdexcept>
#include <string>

#include "player/player_component.h"
#include "player/player_vfx_component.h"

namespace Vennor {

void GameData::DeclareFields(platform::FieldList<GameData>& fields) {
    fields.Public("player", &GameData::player)
        .Public("playerInput", &GameData::playerInput)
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
    PlayerComponent* rig = player.Get();
    if (!rig)
        throw std::logic_error(std::string("GameData.") + property +
                               ": the character's rig (player) is not set yet");
    PlayerVFXComponent* effects = rig->VfxComponent();
    if (!effects)
        throw std::logic_error(std::string("GameData.") + property + ": the rig on \"" +
                               rig->Owner().Path() + "\" has no VfxComponent");
    effects->Upgrade();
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
    if (value <= 0.0f && inSaveZone) return;
    OnRadiationLevelChanged.Raise(value);
}

void GameData::MaxStorage(std::int32_t value) {
    maxStorage = value;
    OnMaxStorageChanged.Raise(value);
    PlayUpgrade("MaxStorage");
}

}  // namespace Vennor
