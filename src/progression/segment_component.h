// A segment of a world: a group of hexagon tiles (and what stands on them) that waits below the
// ground until it is opened, then rises tile by tile.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/time/routine.h"
#include "progression/unlock_gex_component.h"

/// One segment. At creation every direct child is recorded at its height, hidden and lowered
/// to kDownHeight, and `voidCollider` (itself a direct child) stands at kBlockerHeight to keep
/// walkers off the empty place. Spawn starts the rise "Unlock": the collider goes, and each other
/// child in turn waits kRiseWait, shows, rises to its height over kRiseSeconds with an out-sine
/// ease and, when it is a tile, plays its effect.
///
/// The segment's gates must not be its direct children (put them on a tile): a rise still under
/// way would show again a gate that Clear has just hidden.
class SegmentComponent final : public platform::Component {
    PLATFORM_CLASS(SegmentComponent, platform::Component)
public:
    /// World height of the children of a segment that is down.
    static constexpr float kDownHeight = -5.0f;
    /// World height of the blocking collider while the segment is down.
    static constexpr float kBlockerHeight = 1.0f;
    /// Seconds the lowering at creation takes.
    static constexpr float kLowerSeconds = 0.01f;
    /// Seconds before each child shows, and seconds it takes to rise.
    static constexpr float kRiseWait = 0.05f;
    static constexpr float kRiseSeconds = 0.15f;
    /// A child within this of its recorded height has arrived.
    static constexpr float kArrivedTolerance = 0.01f;

    // Scene settings -----------------------------------------------------------------------------

    /// The ordinary gate, which opens the next segment of the world; may be absent on a segment
    /// marked `last` and on the bridge segment.
    platform::Ref<UnlockGexComponent> unlock;
    /// The new-world gate of the bridge segment; absent elsewhere.
    platform::Ref<UnlockGexComponent> newWorldUnlock;
    /// The collider that blocks the place while the segment is down; a direct child.
    platform::Ref<platform::GameObject> voidCollider;
    /// The ordinary gate keeps the price and text it has in the scene.
    bool Last() const { return last; }

    static void DeclareFields(platform::FieldList<SegmentComponent>& fields) {
        fields.Public("unlock", &SegmentComponent::unlock)
            .Public("newWorldUnlock", &SegmentComponent::newWorldUnlock)
            .Public("voidCollider", &SegmentComponent::voidCollider)
            .Public("posY", &SegmentComponent::posY)
            .Public("last", &SegmentComponent::last);
    }

    // Running state ------------------------------------------------------------------------------

    /// The resting world height of each direct child, by child index, recorded at creation.
    const std::vector<float>& PosY() const { return posY; }
    /// Whether the segment stands as a walker sees it: the blocking collider gone and every
    /// other child shown at its recorded height.
    bool Standing() const;

    // Actions ------------------------------------------------------------------------------------

    /// Creation: records, hides and lowers the children and raises the blocking collider.
    /// Throws the scene-part error when `voidCollider` is not set.
    void Awake() override;
    /// Prices the segment's gate: with `newWorld` the new-world gate when there is one,
    /// otherwise the ordinary gate unless the segment is `last`. Throws the scene-part error when
    /// the ordinary gate is to be priced and is not set.
    void Init(std::int32_t val, bool newWorld);
    /// Starts the rise "Unlock".
    void Spawn();
    /// Hides the ordinary gate (nothing when there is none).
    void Clear();
    /// Hides the new-world gate (nothing when there is none).
    void ClearNew();

private:
    /// The rise, one direct child after the other, the collider skipped.
    platform::Routine Unlock();

    bool last = false;
    std::vector<float> posY;
};
PLATFORM_REGISTER(SegmentComponent);
