// The refinery: takes raw resources from the backpack and turns every few of them into a refined
// cube on its output area.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "carrying/factory_entrance.h"
#include "carrying/i_factory.h"
#include "carrying/output_space_search.h"
#include "deposits/resource.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/graphics/animator.h"
#include "platform/scene/template.h"
#include "platform/time/routine.h"
#include "player/trigger_listener_component.h"

/// A factory placed in the world. Delivered raw items wait in `resources` and are counted in
/// `Resources`; a delivery to an idle refinery starts the routine "Process", which after 0.5 s
/// sets the machine's "Work" and, while `requirement` items are counted, glides them one by one
/// along the conveyor from `point1` to `point2` and puts a copy of the product for the kind of
/// the top item on the first free spot above `sockets`. With the defaults a cube needs 5 items
/// and appears 1 s after its first item starts moving.
class RefineryComponent final : public platform::Component, public IFactory {
    PLATFORM_CLASS(RefineryComponent, platform::Component)
public:
    /// Seconds between the start of processing and the first item on the conveyor.
    static constexpr float kStartSeconds = 0.5f;
    /// Degrees about the vertical axis a new product is turned by.
    static constexpr float kProductYawDegrees = 60.0f;
    /// Spots with something within this distance below them are taken.
    static constexpr float kOutputClearance = 0.5f;
    /// The animator parameter of the working machine.
    static constexpr std::string_view kWorkParameter = "Work";

    /// Raised with each new product.
    platform::Event<Resource&> OnRefine;

    /// Raw items per product. Scene data.
    std::int32_t requirement = 5;
    /// Seconds per product. Scene data.
    float time = 1.0f;
    /// [0]: the product made from `Rock` items; [1]: the product made from `Wood` items. Each is a
    /// refined item: a Resource (Recycled, not Collectable), tagged "Finish", with a rigid body
    /// and a box collider. Scene data.
    std::vector<platform::Template*> product;
    /// Idle: a delivery may start processing. Scene data; only a ready refinery starts.
    bool ready = true;
    /// The machine's animation, with the bool parameter "Work". Scene data.
    platform::Ref<platform::Animator> mechanism;
    /// The refinery's own trigger volume around its drop zone. Scene data.
    platform::Ref<TriggerListenerComponent> pl;
    /// Start of the inner conveyor. Scene data.
    platform::Ref<platform::GameObject> point1;
    /// End of the inner conveyor. Scene data.
    platform::Ref<platform::GameObject> point2;
    /// Output columns for the products, searched in this order. Scene data.
    std::vector<platform::Ref<platform::GameObject>> sockets;
    /// Layers of spots searched above the sockets before the area counts as full. Scene data.
    std::int32_t maxLayers = 20;

    /// Delivered items counted and not yet processed.
    std::int32_t Resources() const { return resourceCount; }
    /// Sets the count; it must never run ahead of the items held.
    void Resources(std::int32_t value) { resourceCount = value; }
    /// Capacity in counted items; deliveries are cut to the room left. Scene data.
    std::int32_t MaxResources() const { return maxResources; }
    /// Sets the capacity.
    void MaxResources(std::int32_t value) { maxResources = value; }
    /// The point delivered items fly to. Scene data.
    platform::GameObject* Input() const { return input.Get(); }
    /// Sets the input point.
    void Input(platform::GameObject* value) { input = value; }

    /// Checks the scene data; throws std::logic_error naming the refinery and the first field
    /// that cannot work.
    void Awake() override;
    /// Starts listening to `pl` for the player.
    void OnEnable() override;
    /// Stops listening to `pl`.
    void OnDisable() override;

    /// Counts `count` delivered items; an idle refinery starts processing.
    void AddMaterials(int count) override;
    /// Takes a raw item into the waiting stack; refuses a refined one.
    bool AddResource(Resource& r) override;

    static void DeclareFields(platform::FieldList<RefineryComponent>& fields) {
        fields.Public("Resources", &RefineryComponent::resourceCount)
            .Public("MaxResources", &RefineryComponent::maxResources)
            .Public("Input", &RefineryComponent::input)
            .Public("requirement", &RefineryComponent::requirement)
            .Public("time", &RefineryComponent::time)
            .Public("product", &RefineryComponent::product)
            .Public("ready", &RefineryComponent::ready)
            .Public("mechanism", &RefineryComponent::mechanism)
            .Public("pl", &RefineryComponent::pl)
            .Public("point1", &RefineryComponent::point1)
            .Public("point2", &RefineryComponent::point2)
            .Public("sockets", &RefineryComponent::sockets)
            .Private("resources", &RefineryComponent::resources)
            .Public("maxLayers", &RefineryComponent::maxLayers);
    }

private:
    /// Makes products while enough items are counted, then goes idle.
    platform::Routine Process();
    /// Starts gliding the top waiting item along the conveyor; it is hidden at the end and not
    /// used again.
    void Move();
    /// The body of Move for one item.
    platform::Routine Convey(platform::Ref<Resource> item);
    /// Where the next product goes.
    platform::Vec3 GetFreeOutputSpace();
    /// The animator, which Awake has checked.
    platform::Animator& Mechanism() const;

    std::int32_t resourceCount = 0;
    std::int32_t maxResources = 0;
    platform::Ref<platform::GameObject> input;
    /// Delivered items waiting, last delivered on top (at the back).
    std::vector<platform::Ref<Resource>> resources;
    FactoryEntrance entrance;
    OutputSpaceSearch search{kOutputClearance};
};
PLATFORM_REGISTER(RefineryComponent);
