// Rebuilds the map from the stored section counter, raises each newly opened segment and places
// the character on its world's main hexagon.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/game_state/game_system.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "progression/world_component.h"

/// The map's system. Sections are numbered across the worlds in list order (world 0's segments
/// first); `lastOpenSectionId` of PlayerData is the last open one and every lower one is open
/// too. Nothing else of the map is stored. It must initialise after PlayerLoadingSystem, whose
/// rig it places.
class WorldLoadingSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(WorldLoadingSystem, Vennor::GameSystem)
public:
    /// Height the character is placed at above a main hexagon.
    static constexpr float kSpawnHeight = 1.0f;

    // Scene settings -----------------------------------------------------------------------------

    /// The worlds in order; world i is configured by entry i of the GameConfig.
    std::vector<platform::Ref<WorldComponent>> worlds;

    static void DeclareFields(platform::FieldList<WorldLoadingSystem>& fields) {
        fields.Public("worlds", &WorldLoadingSystem::worlds);
    }

    // Actions ------------------------------------------------------------------------------------

    /// Prices every world, raises the open sections (all in the same frame), hides the bridge
    /// gates of the worlds wholly open and places the character. A negative stored section counter
    /// counts as 0 and a current world that is no world as the nearest one, each with one warning.
    /// Throws the scene-part error when a world or its configuration is missing, and
    /// std::logic_error when the rig is.
    void OnInit() override;
    /// Raises the section `lastOpenSectionId` (just raised by one), hides the gate that opened
    /// it and the bridge gates before it, then saves; past the last world it only hides and
    /// saves.
    void Spawn();
    /// Places the character at the main hexagon of world `currentWorld`, kSpawnHeight up.
    void PlayerSpawn();

    /// Number of sections of all worlds together.
    std::int32_t SectionCount() const;

private:
    /// World `index`; throws the scene-part error naming `worlds` when it is missing.
    WorldComponent& WorldAt(std::size_t index) const;
};
PLATFORM_REGISTER(WorldLoadingSystem);
