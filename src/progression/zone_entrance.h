// A world's entrance: the trigger volume a walker crosses into that world through.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "progression/entrance_type.h"

/// Sits on a trigger volume that the character's zone volume detects. Crossing it makes world
/// `ZoneID` the character's current world.
class ZoneEntrance final : public platform::Component {
    PLATFORM_CLASS(ZoneEntrance, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// How the entrance is entered; no game logic reads it.
    Source::Scripts::EntranceType Type() const { return type; }
    /// Index of the world this entrance leads into.
    std::int32_t ZoneID() const { return zoneID; }

    static void DeclareFields(platform::FieldList<ZoneEntrance>& fields) {
        fields.Public("Type", &ZoneEntrance::type).Public("ZoneID", &ZoneEntrance::zoneID);
    }

private:
    Source::Scripts::EntranceType type = Source::Scripts::EntranceType::High;
    std::int32_t zoneID = 0;
};
PLATFORM_REGISTER(ZoneEntrance);
