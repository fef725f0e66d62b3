// The squeezer: takes refined cubes from the player's stack and presses them into coins on its
// output area.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "carrying/factory_entrance.h"
#include "carrying/i_factory.h"
#include "carrying/money_component.h"
#include "carrying/output_space_search.h"
#include "deposits/resource.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/particle_effect.h"
#include "platform/scene/template.h"
#include "platform/time/routine.h"
#include "player/trigger_listener_component.h"

/// A factory placed in the world. Delivered cubes wait in `resources` and are counted in
/// `Resources`; a delivery to an idle squeezer starts the routine "Process", which waits until a
/// cube is there, sets the press's "Work" and, while `requirement` cubes are counted, raises the
/// display cube `testCube` in the press, shakes it ten times with a burst of `vfxMechanism`, and
/// drops `outputCount` coins 0.1 s apart on the first free spots above `sockets`. With the
/// defaults each cube is pressed for 1 s.
class SqueezerComponent final : public platform::Component, public IFactory {
    PLATFORM_CLASS(SqueezerComponent, platform::Component)
public:
    /// Seconds between two looks for a cube while none is there.
    static constexpr float kCubePollSeconds = 0.1f;
    /// World height the display cube rises to in the press.
    static constexpr float kDisplayHeight = 0.5f;
    /// Shakes of the display cube per pressing.
    static constexpr int kShakes = 10;
    /// Degrees each axis of a shake swings by at most.
    static constexpr float kShakeStrength = 10.0f;
    /// Swings per second of a shake.
    static constexpr int kShakeVibrato = 10;
    /// Degrees each swing of a shake may turn from the straight back-and-forth.
    static constexpr float kShakeRandomness = 90.0f;
    /// Seconds between two coins of one pressing.
    static constexpr float kCoinIntervalSeconds = 0.1f;
    /// Degrees about the vertical axis a new coin is turned by.
    static constexpr float kCoinYawDegrees = 30.0f;
    /// Spots with something within this distance below them are taken.
    static constexpr float kOutputClearance = 0.4f;
    /// The animator parameter of the working press.
    static constexpr std::string_view kWorkParameter = "Work";

    /// Raised with each new coin.
    platform::Event<MoneyComponent&> OnSqueeze;

    /// Cubes per pressing; one cube is taken off the waiting stack per pressing whatever this
    /// is. Scene data.
    std::int32_t requirement = 1;
    /// Seconds of shaking per pressing. Scene data.
    float time = 1.0f;
    /// The coin: a MoneyComponent and a box collider. Scene data.
    platform::Template* coin = nullptr;
    /// Where the coins come out, for the scene's own use; the pressing does not read it.
    platform::Ref<platform::GameObject> output;
    /// Idle: a delivery may start processing. Scene data; only a ready squeezer starts.
    bool ready = true;
    /// The press's animation, with the bool parameter "Work". Scene data.
    platform::Ref<platform::Animator> mechanism;
    /// The burst played on every shake. Scene data.
    platform::Ref<platform::ParticleEffect> vfxMechanism;
    /// The squeezer's own trigger volume around its drop zone. Scene data.
    platform::Ref<TriggerListenerComponent> pl;
    /// The display cube shown while pressing. Scene data.
    platform::Ref<platform::GameObject> testCube;
    /// Where the display cube starts. Scene data.
    platform::Ref<platform::GameObject> center;
    /// Output columns for the coins, searched in this order. Scene data.
    std::vector<platform::Ref<platform::GameObject>> sockets;
    /// Coins per pressing. Scene data.
    std::int32_t outputCount = 1;
    /// Layers of spots searched above the sockets before the area counts as full. Scene data.
    std::int32_t maxLayers = 20;

    /// Delivered cubes counted and not yet pressed.
    std::int32_t Resources() const { return resourceCount; }
    /// Sets the count; it must never run ahead of the cubes held.
    void Resources(std::int32_t value) { resourceCount = value; }
    /// Capacity in counted cubes; deliveries are cut to the room left. Scene data.
    std::int32_t MaxResources() const { return maxResources; }
    /// Sets the capacity.
    void MaxResources(std::int32_t value) { maxResources = value; }
    /// The point delivered cubes fly to. Scene data.
    platform::GameObject* Input() const { return input.Get(); }
    /// Sets the input point.
    void Input(platform::GameObject* value) { input = value; }

    /// Checks the scene data; throws std::logic_error naming the squeezer and the first field
    /// that cannot work.
    void Awake() override;
    /// Starts listening to `pl` for the player.
    void OnEnable() override;
    /// Stops listening to `pl`.
    void OnDisable() override;

    /// Counts `count` delivered cubes; an idle squeezer starts processing.
    void AddMaterials(int count) override;
    /// Takes a refined cube into the waiting stack; refuses a raw item. The cube stack's transfer
    /// calls it as each cube arrives.
    bool AddResource(Resource& r) override;

    static void DeclareFields(platform::FieldList<SqueezerComponent>& fields) {
        fields.Public("Resources", &SqueezerComponent::resourceCount)
            .Public("MaxResources", &SqueezerComponent::maxResources)
            .Public("Input", &SqueezerComponent::input)
            .Public("requirement", &SqueezerComponent::requirement)
            .Public("time", &SqueezerComponent::time)
            .Public("coin", &SqueezerComponent::coin)
            .Public("output", &SqueezerComponent::output)
            .Public("ready", &SqueezerComponent::ready)
            .Public("mechanism", &SqueezerComponent::mechanism)
            .Public("vfxMechanism", &SqueezerComponent::vfxMechanism)
            .Public("pl", &SqueezerComponent::pl)
            .Public("testCube", &SqueezerComponent::testCube)
            .Public("center", &SqueezerComponent::center)
            .Public("sockets", &SqueezerComponent::sockets)
            .Public("outputCount", &SqueezerComponent::outputCount)
            .Private("resources", &SqueezerComponent::resources)
            .Public("maxLayers", &SqueezerComponent::maxLayers);
    }

private:
    /// Waits for a cube, then presses while enough cubes are counted, then goes idle.
    platform::Routine Process();
    /// Where the next coin goes.
    platform::Vec3 GetFreeOutputSpace();

    std::int32_t resourceCount = 0;
    std::int32_t maxResources = 0;
    platform::Ref<platform::GameObject> input;
    /// Delivered cubes waiting, last delivered on top (at the back).
    std::vector<platform::Ref<Resource>> resources;
    FactoryEntrance entrance;
    OutputSpaceSearch search{kOutputClearance};
};
PLATFORM_REGISTER(SqueezerComponent);
