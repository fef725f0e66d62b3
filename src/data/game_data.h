// The per-run record shared by the game systems: the rig, the steering input, the flags by
// which one system suspends another, the values derived from the upgrade levels and radiation.
#pragma once

#include <cstdint>

#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

class PlayerComponent;

namespace Vennor {

/// What the running game shares between its systems; never stored. The plain fields are read
/// and assigned directly. The four values behind properties notify their listeners; the three
/// capacity values also play the character's upgrade effect, so they need `player` to be set.
///
/// The record sits below the character's code and cannot see the rig's class: the character's
/// code installs how the upgrade effect is played (InstallUpgradeEffect), and the record calls it
/// after notifying, as before.
class GameData : public platform::Object {
    PLATFORM_CLASS(GameData, void)
public:
    /// The character's rig; null until the player-loading system has found it.
    platform::Ref<PlayerComponent> player;
    /// This frame's steering direction, of length 1 or (0, 0); y steers along world Z.
    platform::Vec2 playerInput{0.0f, 0.0f};
    /// Movement is frozen (death, the tutorial's upgrade step).
    bool stopMoving = false;
    /// A mining action is under way: no new scan starts.
    bool stopScanning = false;
    /// Picking up is suspended.
    bool stopCollect = false;
    /// The character carries cubes on its stack.
    bool stackActive = false;
    /// Walking speed in world units per second.
    float playerSpeed = 3.5f;
    /// The character is inside a safe area.
    bool inSaveZone = true;
    /// Raised by ScanSize with the new value.
    platform::Event<float> OnScanSizeChanged;
    /// Raised by Radiation with the new value (not for values of 0 or less inside a safe area).
    platform::Event<float> OnRadiationLevelChanged;
    /// Raised by RadiationMaxValue with the new value.
    platform::Event<float> OnMaxRadiationLevelChanged;
    /// Raised by MaxStorage with the new value.
    platform::Event<std::int32_t> OnMaxStorageChanged;

    GameData() = default;

    /// Width factor of the scanner.
    float ScanSize() const { return scanSize; }
    /// Stores the value, raises OnScanSizeChanged, then plays the upgrade effect.
    void ScanSize(float value);
    /// Radiation at which the character dies.
    float RadiationMaxValue() const { return radiationMaxValue; }
    /// Stores the value, raises OnMaxRadiationLevelChanged, then plays the upgrade effect.
    void RadiationMaxValue(float value);
    /// Radiation the character has taken.
    float Radiation() const { return radiation; }
    /// Stores the value and raises OnRadiationLevelChanged, except for a value of 0 or less
    /// inside a safe area, where resting at zero every frame must not keep notifying.
    void Radiation(float value);
    /// Capacity of the backpack.
    std::int32_t MaxStorage() const { return maxStorage; }
    /// Stores the value, raises OnMaxStorageChanged, then plays the upgrade effect.
    void MaxStorage(std::int32_t value);

    /// Plays the upgrade effect on `rig`; throws std::logic_error naming `property` when the
    /// rig cannot play it.
    using UpgradeEffect = void (*)(PlayerComponent& rig, const char* property);
    /// Makes `effect` the way every record plays the character's upgrade effect.
    static void InstallUpgradeEffect(UpgradeEffect effect) { upgradeEffect_ = effect; }

    /// The rig's reference is left out: this layer cannot name the rig's class to reflect it.
    static void DeclareFields(platform::FieldList<GameData>& fields);

private:
    /// Plays the character's upgrade effect; throws std::logic_error naming `property` when the
    /// rig is not set or no effect is installed.
    void PlayUpgrade(const char* property) const;

    static inline constinit UpgradeEffect upgradeEffect_ = nullptr;

    float scanSize = 0.0f;
    float radiationMaxValue = 15.0f;
    float radiation = 0.0f;
    std::int32_t maxStorage = 50;
};
PLATFORM_REGISTER(GameData);

}  // namespace Vennor
