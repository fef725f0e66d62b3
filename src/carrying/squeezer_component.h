// The squeezer: takes refined cubes from the player's stack and presses them into coins on its
// output area.
#pragma once

#include <cstdint>

#include "carrying/factory_component.h"
#include "carrying/money_component.h"
#include "deposits/resource.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/graphics/particle_effect.h"
#include "platform/scene/template.h"
#include "platform/time/routine.h"

/// A factory for refined cubes. A delivery to an idle squeezer starts the routine "Process",
/// which waits until a cube is there, sets the press's "Work" and, while `requirement` cubes are
/// counted, raises the display cube `testCube` in the press, shakes it ten times with a burst of
/// `vfxMechanism`, and drops `outputCount` coins 0.1 s apart on the first free spots above
/// `sockets`. With the defaults each cube is pressed for 1 s.
class SqueezerComponent final : public FactoryComponent {
    PLATFORM_CLASS(SqueezerComponent, FactoryComponent)
public:
    /// Cubes per pressing unless the scene says otherwise.
    static constexpr std::int32_t kDefaultRequirement = 1;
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

    /// A squeezer pressing one cube at a time.
    SqueezerComponent() : FactoryComponent(kDefaultRequirement, kOutputClearance) {}

    // Scene settings -----------------------------------------------------------------------------
    // Beside the factory's own: `requirement` is cubes per pressing (one cube is taken off the
    // waiting stack per pressing whatever it is), `time` seconds of shaking per pressing.

    /// The coin: a MoneyComponent and a box collider. Scene data.
    platform::Template* coin = nullptr;
    /// Where the coins come out, for the scene's own use; the pressing does not read it.
    platform::Ref<platform::GameObject> output;
    /// The burst played on every shake. Scene data.
    platform::Ref<platform::ParticleEffect> vfxMechanism;
    /// The display cube shown while pressing. Scene data.
    platform::Ref<platform::GameObject> testCube;
    /// Where the display cube starts. Scene data.
    platform::Ref<platform::GameObject> center;
    /// Coins per pressing. Scene data.
    std::int32_t outputCount = 1;

    static void DeclareFields(platform::FieldList<SqueezerComponent>& fields) {
        fields.Public("coin", &SqueezerComponent::coin)
            .Public("output", &SqueezerComponent::output)
            .Public("vfxMechanism", &SqueezerComponent::vfxMechanism)
            .Public("testCube", &SqueezerComponent::testCube)
            .Public("center", &SqueezerComponent::center)
            .Public("outputCount", &SqueezerComponent::outputCount);
    }

    // Running state ------------------------------------------------------------------------------

    /// Raised with each new coin.
    platform::Event<MoneyComponent&> OnSqueeze;

protected:
    /// A coin template with its MoneyComponent, the burst, the display cube and its start, and
    /// a count of coins that is not negative.
    void CheckOwnSettings() const override;
    /// Refined cubes only; the cube stack's transfer offers each cube as it arrives.
    bool Takes(const Resource& r) const override { return r.Recycled(); }
    /// Waits for a cube, then presses while enough cubes are counted, then goes idle.
    platform::Routine Process() override;
};
PLATFORM_REGISTER(SqueezerComponent);
