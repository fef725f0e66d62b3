// What the refinery and the squeezer share: the drop zone that starts a delivery, the count and
// the stack of delivered items, the room a delivery may fill, the checks of the scene settings
// and the search for a free output spot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "carrying/i_factory.h"
#include "carrying/output_space_search.h"
#include "deposits/resource.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/graphics/animator.h"
#include "platform/time/routine.h"
#include "player/trigger_listener_component.h"

/// A station in the world that the player walks into to hand over goods. Delivered items wait in
/// the stack `resources` and are counted in `Resources`; a delivery to an idle factory starts the
/// routine "Process", which the concrete factory defines.
///
/// The scene settings are checked once, at creation, before anything runs. A factory whose
/// settings cannot work logs one error naming its class, object, field and rule and is switched
/// off for good: its drop zone does not listen, it has no room, and it takes and counts nothing.
class FactoryComponent : public platform::Component, public IFactory {
    PLATFORM_CLASS(FactoryComponent, platform::Component)
public:
    /// The tag of the character's object.
    static constexpr std::string_view kPlayerTag = "Player";
    /// The animator parameter of the working machine.
    static constexpr std::string_view kWorkParameter = "Work";
    /// Game seconds a processed item stays hidden in the scene before it is destroyed.
    static constexpr float kDoneSeconds = 5.0f;

    // Scene settings -----------------------------------------------------------------------------

    /// Delivered items per product. Scene data.
    std::int32_t requirement;
    /// Seconds per product. Scene data.
    float time = 1.0f;
    /// Idle: a delivery may start processing. Scene data, expected to start true (only a ready
    /// factory starts); the processing routine clears it while it runs.
    bool ready = true;
    /// The machine's animation, with the bool parameter "Work". Scene data.
    platform::Ref<platform::Animator> mechanism;
    /// The factory's own trigger volume around its drop zone. Scene data.
    platform::Ref<TriggerListenerComponent> pl;
    /// Output columns for the products, searched in this order. Scene data.
    std::vector<platform::Ref<platform::GameObject>> sockets;
    /// Layers of spots searched above the sockets before the area counts as full. Scene data.
    std::int32_t maxLayers = 20;

    /// Capacity in counted items; deliveries are cut to the room left. Scene data.
    std::int32_t MaxResources() const { return maxResources; }
    /// Sets the capacity.
    void MaxResources(std::int32_t value) { maxResources = value; }
    /// The point delivered items fly to. Scene data.
    platform::GameObject* Input() const { return input.Get(); }
    /// Sets the input point.
    void Input(platform::GameObject* value) { input = value; }

    static void DeclareFields(platform::FieldList<FactoryComponent>& fields) {
        fields.Public("Resources", &FactoryComponent::resourceCount)
            .Public("MaxResources", &FactoryComponent::maxResources)
            .Public("Input", &FactoryComponent::input)
            .Public("requirement", &FactoryComponent::requirement)
            .Public("time", &FactoryComponent::time)
            .Public("ready", &FactoryComponent::ready)
            .Public("mechanism", &FactoryComponent::mechanism)
            .Public("pl", &FactoryComponent::pl)
            .Public("sockets", &FactoryComponent::sockets)
            .Private("resources", &FactoryComponent::resources)
            .Public("maxLayers", &FactoryComponent::maxLayers);
    }

    // Running state ------------------------------------------------------------------------------

    /// Room taken by one delivery from the moment it starts until it is counted, so that a second
    /// entry while the first delivery still flies finds only the room that is really left. Gives
    /// the room back when released or destroyed (a delivery stopped half-way).
    class Reservation {
    public:
        /// Holds no room.
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation() { Release(); }

        /// The factory the room is held in; null once released or when the factory has gone.
        FactoryComponent* Factory() const { return factory_.Get(); }
        /// The items reserved for.
        std::int32_t Count() const { return count_; }
        /// Gives the room back now; later releases do nothing.
        void Release();

    private:
        friend class FactoryComponent;
        Reservation(FactoryComponent& factory, std::int32_t count);

        platform::Ref<FactoryComponent> factory_;
        std::int32_t count_ = 0;
    };

    /// Delivered items counted and not yet processed.
    std::int32_t Resources() const { return resourceCount; }
    /// Sets the count; it must never run ahead of the items held.
    void Resources(std::int32_t value) { resourceCount = value; }
    /// Room a new delivery may fill: `MaxResources` less what is counted and what deliveries in
    /// flight have reserved; never below 0, and 0 for a switched-off factory.
    std::int32_t Room() const;
    /// Reserves `count` items of room (at most Room()) for a delivery that starts now.
    Reservation Reserve(std::int32_t count);
    /// Delivered items waiting, last delivered on top (at the back).
    const std::vector<platform::Ref<Resource>>& WaitingItems() const { return resources; }
    /// Whether the scene settings failed their checks; such a factory is switched off for good.
    bool Faulty() const { return settings == Settings::Faulty; }

    /// Throws the scene-part error (std::logic_error) for the first scene setting that cannot
    /// work. Runs on templates too, outside every scene.
    void CheckSettings() const;
    /// One line, `<Class> on "<path>": <field> <rule>`, for each factory in the tree under `root`
    /// whose settings cannot work (its first broken rule); empty when all can.
    static std::vector<std::string> FaultsIn(const platform::GameObject& root);

    /// Checks the settings; a faulty factory reports it and switches itself off.
    void Awake() final;
    /// Starts listening to `pl` for the player; a faulty factory switches itself off again.
    void OnEnable() final;
    /// Stops listening to `pl`.
    void OnDisable() final;

    /// Counts `count` delivered items; an idle factory starts processing. Nothing when faulty.
    void AddMaterials(int count) final;
    /// Takes a delivered item into the waiting stack when the factory takes such items (Takes);
    /// false otherwise, and always when faulty.
    bool AddResource(Resource& r) final;

protected:
    /// A factory that needs `requirementDefault` items per product and counts an output spot as
    /// taken while something lies within `clearance` below it.
    FactoryComponent(std::int32_t requirementDefault, float clearance);

    /// Throws the scene-part error for the first setting of the concrete factory that cannot
    /// work; the common settings have passed when it is called.
    virtual void CheckOwnSettings() const = 0;
    /// Whether the factory takes items like `r`.
    virtual bool Takes(const Resource& r) const = 0;
    /// The processing routine, started by a delivery to an idle factory.
    virtual platform::Routine Process() = 0;

    /// The top waiting item, or null when none waits.
    const Resource* TopWaiting() const;
    /// Takes the top waiting item off the stack; null when none waits.
    platform::Ref<Resource> TakeWaiting();
    /// Where the next product goes.
    platform::Vec3 GetFreeOutputSpace();
    /// The machine's animator; throws the scene-part error when it has gone.
    platform::Animator& Mechanism() const;

private:
    // Private state ------------------------------------------------------------------------------

    /// Where the settings stand: checked once, before anything runs.
    enum class Settings { Unchecked, Sound, Faulty };

    /// Checks the settings the first time it is asked; a faulty factory logs its first broken
    /// rule once and switches itself off. True when the settings can work.
    bool SettingsHold();
    /// Something entered the drop zone: the player makes the bag system deliver here.
    void Check(platform::GameObject& obj);

    std::int32_t resourceCount = 0;
    std::int32_t maxResources = 0;
    platform::Ref<platform::GameObject> input;
    /// Delivered items waiting, last delivered on top (at the back).
    std::vector<platform::Ref<Resource>> resources;
    /// Room held by deliveries in flight.
    std::int32_t reserved = 0;
    Settings settings = Settings::Unchecked;
    /// The drop zone's enter reports while the factory is enabled.
    platform::Subscription onEnter;
    OutputSpaceSearch search;
};
PLATFORM_REGISTER(FactoryComponent);
