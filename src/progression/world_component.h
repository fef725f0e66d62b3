// A world of the map: its segments in opening order, its main hexagon and its gate prices.
#pragma once

#include <cstdint>
#include <vector>

#include "data/zone_unlock_config.h"
#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "progression/segment_component.h"

/// One world. Init prices its gates from the world's ZoneUnlockConfig: segment i before the
/// bridge gets its ordinary gate priced `costs[i + 1]`, the bridge segment its new-world gate
/// priced `newWorldUnlock`, and the segments after the bridge keep their scene prices.
class WorldComponent final : public platform::Component {
    PLATFORM_CLASS(WorldComponent, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The segments in opening order.
    const std::vector<platform::Ref<SegmentComponent>>& Segments() const { return segments; }
    /// The main hexagon, where the character stands at start-up and after a death.
    platform::GameObject* MainGex() const { return mainGex.Get(); }

    static void DeclareFields(platform::FieldList<WorldComponent>& fields) {
        fields.Private("segments", &WorldComponent::segments)
            .Private("mainGex", &WorldComponent::mainGex)
            .Private("config", &WorldComponent::config);
    }

    // Running state ------------------------------------------------------------------------------

    /// The gate prices Init was given; null before.
    const ZoneUnlockConfig* Config() const { return config; }

    // Actions ------------------------------------------------------------------------------------

    /// Keeps `c` and prices the gates from it. Throws the scene-part error when a segment is not
    /// set, when the world has no segment at the configured bridge, or when `costs` holds no
    /// price for a segment before the bridge.
    void Init(ZoneUnlockConfig& c);
    /// Raises segment `id` and hides the gate that opened it (the ordinary gate of segment
    /// `id` - 1).
    void UnlockSegment(std::int32_t id);
    /// Hides the bridge segment's new-world gate: the next world is open.
    void Disable();
    /// Raises every segment at once and hides the gates between them.
    void UnlockWorld();

private:
    /// Segment `id`; throws the scene-part error naming `segments` when it is missing.
    SegmentComponent& SegmentAt(std::int32_t id) const;

    std::vector<platform::Ref<SegmentComponent>> segments;
    platform::Ref<platform::GameObject> mainGex;
    ZoneUnlockConfig* config = nullptr;
};
PLATFORM_REGISTER(WorldComponent);
