// Switches the character's scanner off while it stands in a safe zone and on again when it
// leaves, unless it carries cubes.
#pragma once

#include <string>

#include "framework/game_state/game_system.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"

class PlayerModelContoller;
class ScannerComponent;

/// Hears the rig's zone volume. Entering a volume tagged `saveZoneTag` puts the pickaxe away and
/// switches the scanner off (its model stays as it is); leaving one puts the scanner in hand and
/// switches it on. While the character carries cubes, crossings change nothing. The character
/// starts holding the scanner switched off, so nothing is scanned before it first leaves a safe
/// zone.
class SaveZoneSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(SaveZoneSystem, Vennor::GameSystem)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// Tag of the safe zones' volumes.
    std::string saveZoneTag;

    /// Declares the setting above for the scene loader.
    static void DeclareFields(platform::FieldList<SaveZoneSystem>& fields) {
        fields.Public("saveZoneTag", &SaveZoneSystem::saveZoneTag);
    }

    // Hooks --------------------------------------------------------------------------------------

    /// Shows the scanner switched off and listens to the rig's zone volume. Throws the
    /// scene-part error when the rig, its model, scanner or zone listener, or the tag is missing.
    void OnInit() override;

    // Actions ------------------------------------------------------------------------------------

    /// The zone volume started to overlap `obj`'s volume.
    void Enter(platform::GameObject& obj);
    /// The zone volume stopped overlapping `obj`'s volume.
    void Exit(platform::GameObject& obj);

private:
    /// Whether a crossing of `obj` switches the scanner.
    bool Switches(const platform::GameObject& obj) const;

    // Private state ------------------------------------------------------------------------------

    /// The rig's model and scanner, taken at initialisation.
    platform::Ref<PlayerModelContoller> model_;
    platform::Ref<ScannerComponent> scanner_;
    /// The zone volume's enter and exit reports; they end with the system.
    platform::Subscription onEnter_;
    platform::Subscription onExit_;
};
PLATFORM_REGISTER(SaveZoneSystem);
