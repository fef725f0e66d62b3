// A hexagon tile of the map that plays an effect when its segment's rise has brought it up.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/graphics/particle_effect.h"

/// Marks a segment's tile: the rise plays `EndFX` once the tile stands at its height.
class GexComponent final : public platform::Component {
    PLATFORM_CLASS(GexComponent, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The effect played when the tile has risen; null for a tile that plays none.
    platform::ParticleEffect* EndFX() const { return endFX.Get(); }

    static void DeclareFields(platform::FieldList<GexComponent>& fields) {
        fields.Public("EndFX", &GexComponent::endFX);
    }

private:
    platform::Ref<platform::ParticleEffect> endFX;
};
PLATFORM_REGISTER(GexComponent);
