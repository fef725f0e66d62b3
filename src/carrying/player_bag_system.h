// The game system that moves goods between the world, the player's two carriers and the two
// factories, and keeps the counters.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "carrying/bag_component.h"
#include "carrying/factory_component.h"
#include "carrying/player_stack_component.h"
#include "carrying/storage.h"
#include "deposits/resource.h"
#include "framework/game_state/game_system.h"
#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/time/routine.h"

class PlayerComponent;

/// Decides what the player may take and drives the deliveries; the carriers only animate.
/// Raw items entering the magnet reach go into the backpack while the load (`Storage` of the
/// player record) stays within `MaxStorage`; cubes touched by the interaction volume go onto the
/// stack, at most `maxCubeVolume`; entering a factory's drop zone delivers as much as it has room
/// for; coins in the magnet reach add 1 to the money each. On death everything carried drops
/// where the player stands.
///
/// With no delivery in flight, `Storage` equals the items in `resources` and in the backpack, and
/// `cubeVolume` the cubes on the stack; `stackActive` is set exactly while `cubeVolume` > 0.
class PlayerBagSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(PlayerBagSystem, Vennor::GameSystem)
public:
    /// Real milliseconds between an item entering the magnet reach and its admission.
    static constexpr int kAdmissionDelayMs = 250;
    /// Seconds a picked coin takes to fly into the player and shrink away.
    static constexpr float kCoinPickSeconds = 0.25f;
    /// The tag of refined cubes.
    static constexpr std::string_view kCubeTag = "Finish";
    /// Scale of a raw item dropped on death.
    static constexpr float kDroppedItemScale = 0.7f;
    /// Scale of a cube dropped on death.
    static constexpr float kDroppedCubeScale = 0.5f;
    /// World height dropped goods are lifted to before they fall.
    static constexpr float kDropLiftHeight = 3.0f;
    /// Seconds of that lift, and of the bag shrinking back after a death.
    static constexpr float kDropSeconds = 0.5f;
    /// Backpack scale when empty.
    static constexpr float kEmptyBagSize = 1.0f;
    /// Backpack scale from 60 % of the maximum load on.
    static constexpr float kFullBagSize = 2.5f;

    // Scene settings -----------------------------------------------------------------------------

    /// Capacity of the cube stack, in cubes; 20 on construction.
    std::int32_t maxCubeVolume = 20;

    static void DeclareFields(platform::FieldList<PlayerBagSystem>& fields) {
        fields.Private("bag", &PlayerBagSystem::bag)
            .Private("stack", &PlayerBagSystem::stack)
            .Public("maxCubeVolume", &PlayerBagSystem::maxCubeVolume)
            .Public("cubeVolume", &PlayerBagSystem::cubeVolume)
            .Private("resources", &PlayerBagSystem::resources);
    }

    // Running state ------------------------------------------------------------------------------

    /// Cubes on the stack.
    std::int32_t cubeVolume = 0;

    /// Subscribes to the rig's interaction and magnet volumes, takes the carriers and re-sends the
    /// capacity and the load to their listeners. Throws std::logic_error when the rig or one of
    /// those parts is missing.
    void OnInit() override;

    /// The player entered the drop zone of the factory on `obj`: delivers as much as the factory
    /// has room for, from the backpack to a refinery and from the stack to a squeezer. The room
    /// is reserved at once, so a second entry while this delivery flies finds it taken. A
    /// factory switched off by its checks gets nothing.
    void CheckFactory(platform::GameObject& obj);
    /// Plays the backpack's upgrade pulse.
    void UpgradeBag();
    /// Drops everything carried where the player stands, empties the carriers and the counters
    /// and shrinks the backpack back. Items that have already left the backpack for a factory
    /// belong to that delivery and still reach it.
    void Die();
    /// The backpack scale for the current load: 1 when empty, growing to 2.5 at 60 % of
    /// `MaxStorage`.
    float CalSize() const;

private:
    // Private state ------------------------------------------------------------------------------

    /// Something entered the magnet reach: a coin is picked, a collectable raw item considered.
    void CollectResource(platform::GameObject& obj);
    /// Something entered the interaction volume: a cube is picked onto the stack.
    void CheckInteract(platform::GameObject& obj);
    /// Admits `r` 250 ms from now if the load then stays within the capacity.
    platform::Routine AddItemInBag(platform::Ref<Resource> r, int wight);
    /// Flies the items `room` was reserved for from `storage` to `tg`, hands them to the factory
    /// and counts them there, turning the reserved room into counted items.
    platform::Routine TransferItemToFactory(platform::Ref<platform::GameObject> tg,
                                            FactoryComponent::Reservation room,
                                            platform::Ref<Storage> storage);
    /// Takes `item` out of `resources` and offers it to `factory` (null when it has gone); true
    /// when accepted. A refused item goes back into the world.
    bool HandOver(platform::GameObject& item, FactoryComponent* factory);

    PlayerComponent& Rig() const;
    BagComponent& Bag() const;
    PlayerStackComponent& Stack() const;

    /// The backpack of the rig, taken at initialisation.
    platform::Ref<BagComponent> bag;
    /// The cube stack of the rig, taken at initialisation.
    platform::Ref<PlayerStackComponent> stack;
    /// The raw items in the backpack, last collected on top (at the back).
    std::vector<platform::Ref<Resource>> resources;
    /// The interaction and pick-up volumes' enter reports; they end with the system.
    platform::Subscription onInteract_;
    platform::Subscription onMagnet_;
};
PLATFORM_REGISTER(PlayerBagSystem);
