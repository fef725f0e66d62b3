// The backpack: collected raw items fly into it and vanish inside, it grows with its load, and a
// delivery flies its items out one by one.
#pragma once

#include <memory>
#include <vector>

#include "carrying/storage.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/time/routine.h"

/// The backpack of the player rig. Items taken in are hidden children of `bagCenterPoint`; the
/// uniform scale of `bagTransform` shows the load.
class BagComponent final : public Storage {
    PLATFORM_CLASS(BagComponent, Storage)
public:
    /// Seconds an item takes to fly to `bagUpPoint`, and again to drop to the bag's height.
    static constexpr float kFlyInSeconds = 0.5f;
    /// Seconds an item takes to sink to the bag's centre once parented to it.
    static constexpr float kSinkSeconds = 0.25f;
    /// Seconds the bag takes to grow after an item is inside.
    static constexpr float kGrowSeconds = 0.5f;
    /// Seconds of each of the two legs of an item's flight out.
    static constexpr float kFlyOutSeconds = 0.25f;
    /// Real milliseconds between two items leaving the bag.
    static constexpr int kTransferIntervalMs = 150;
    /// Seconds of shrinking per item that leaves.
    static constexpr float kShrinkSecondsPerItem = 0.1f;
    /// Factor of the resting scale at the top of the upgrade pulse.
    static constexpr float kPulseFactor = 1.5f;
    /// Seconds of each half of the upgrade pulse.
    static constexpr float kPulseSeconds = 0.15f;

    // Scene settings -----------------------------------------------------------------------------

    /// The visible bag; its uniform scale shows the load. Scene data.
    platform::Ref<platform::GameObject> bagTransform;
    /// The point above the bag through which items fly in and out. Scene data.
    platform::Ref<platform::GameObject> bagUpPoint;
    /// The inside of the bag; collected items are parented to it. Scene data.
    platform::Ref<platform::GameObject> bagCenterPoint;

    static void DeclareFields(platform::FieldList<BagComponent>& fields) {
        fields.Public("bagTransform", &BagComponent::bagTransform)
            .Public("bagUpPoint", &BagComponent::bagUpPoint)
            .Public("bagCenterPoint", &BagComponent::bagCenterPoint)
            .Private("objects", &BagComponent::objects_)
            .Private("tmp", &BagComponent::tmp);
    }

    // Running state ------------------------------------------------------------------------------

    /// The items in the bag, last collected on top (at the back).
    const std::vector<platform::Ref<platform::GameObject>>& objects() const { return objects_; }

    /// Takes the resting scale. Throws std::logic_error when `bagTransform` is not set.
    void Awake() override;

    /// Takes `obj` into the bag at once and animates it in: over `bagUpPoint`, down to the bag's
    /// height, into its centre, then the bag grows to `size` and the item is hidden, 1.25 s after
    /// the call. Throws std::logic_error, before touching anything, when a bag point is not set.
    void Collect(float size, platform::GameObject& obj);
    /// Starts the timed resize of the bag to `size` over `time` seconds; returns at once.
    void Resize(float size, float time);
    /// Forgets every item; the items themselves are not touched.
    void Clear() { objects_.clear(); }
    /// A short pulse of the bag's scale around its resting scale (the storage upgrade).
    void Upgrade();
    /// Shrinks the bag to `size` while up to `count` items fly out, one every 150 ms, over
    /// `bagUpPoint` to `target`; the handle is done `count` × 150 ms after the call, when the last
    /// item has left (it lands about 350 ms later). Every item leaves through Progress().sent: the
    /// caller hands it over.
    TransferHandle Transfer(platform::GameObject& target, int count, float size) override;

private:
    // Private state ------------------------------------------------------------------------------

    /// Tweens the bag's scale, waits for it in real time, then takes the new resting scale.
    platform::Routine ResizeRoutine(float size, float time);
    /// The body of Transfer.
    platform::Routine Unload(platform::Ref<platform::GameObject> target, int count,
                             std::shared_ptr<TransferProgress> progress);

    /// The items in the bag, last collected on top (at the back).
    std::vector<platform::Ref<platform::GameObject>> objects_;
    /// The bag's resting scale: taken at creation and after every completed resize; the upgrade
    /// pulse plays around it.
    platform::Vec3 tmp{1.0f};
};
PLATFORM_REGISTER(BagComponent);
