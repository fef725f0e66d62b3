/*
 * Prices one world's gates and raises its segments as sections open. Init checks the whole
 * configuration before it changes anything, then keeps it; Disable needs it to find the bridge, so
 * Init must run first. Each access to a segment goes through SegmentAt, which turns a bad index or
 * an unset entry into a scene-part error.
 */
#include "progression/world_component.h"

#include <string>

#include "platform/core/scene_part.h"

void WorldComponent::Init(ZoneUnlockConfig& c) {
    const std::int32_t count = static_cast<std::int32_t>(segments.size());
    const std::int32_t bridge = c.Bridge();
    if (bridge < 0 || bridge >= count)
        throw platform::ScenePartError(
            *this, "segments",
            "has " + std::to_string(count) +
                " entries; the world's configuration puts the bridge at segment " +
                std::to_string(bridge));
    // The pricing loop reads costs[1] to costs[bridge], so a bridge at segment 3 needs four costs;
    // costs[0] is not used here.
    if (static_cast<std::int32_t>(c.Costs().size()) <= bridge)
        throw platform::ScenePartError(*this, "segments",
                                       "cannot all be priced: the world's configuration has " +
                                           std::to_string(c.Costs().size()) +
                                           " costs and the bridge at segment " +
                                           std::to_string(bridge));
    // A trial pass: an unset segment throws here, before the configuration is kept or any price
    // changes.
    for (std::int32_t i = 0; i <= bridge; ++i) SegmentAt(i);
    // Only the address is kept, so `c` must outlive its use by this world.
    config = &c;
    for (std::int32_t i = 0; i < bridge; ++i) SegmentAt(i).Init(c.Costs()[i + 1], false);
    SegmentAt(bridge).Init(c.NewWorldUnlock(), true);
}

void WorldComponent::UnlockSegment(std::int32_t id) {
    SegmentAt(id).Spawn();
    // Segment 0 has no predecessor here; the gate leading to it is the previous world's bridge
    // gate, which Disable hides.
    if (id >= 1) SegmentAt(id - 1).Clear();
}

void WorldComponent::Disable() {
    platform::RequireSetting(*this, config != nullptr, "config", "is not set: Init has not run");
    SegmentAt(config->Bridge()).ClearNew();
}

void WorldComponent::UnlockWorld() {
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(segments.size()); ++i) {
        SegmentAt(i).Spawn();
        if (i >= 1) SegmentAt(i - 1).Clear();
    }
}

SegmentComponent& WorldComponent::SegmentAt(std::int32_t id) const {
    if (id < 0 || id >= static_cast<std::int32_t>(segments.size()))
        throw platform::ScenePartError(*this, "segments",
                                       "has no entry " + std::to_string(id) + " (it has " +
                                           std::to_string(segments.size()) + ")");
    if (SegmentComponent* segment = segments[static_cast<std::size_t>(id)].Get()) return *segment;
    throw platform::ScenePartError(*this, "segments[" + std::to_string(id) + "]", "is not set");
}
