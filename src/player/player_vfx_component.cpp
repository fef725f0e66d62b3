#include "player/player_vfx_component.h"

#include "platform/core/game_object.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

namespace {
/// Name of the pulsing routines, so MaxStorage(false) stops all of them at once.
constexpr const char* kPulseRoutine = "MaxStorage";
/// Seconds from the start of one pulse to the start of the next.
constexpr float kPulsePeriod = 2.5f;
}  // namespace

void PlayerVFXComponent::Awake() {
    block = true;
    StartRoutine("Init", Init());
}

platform::Routine PlayerVFXComponent::Init() {
    co_await platform::Wait::RealMs(1000);
    block = false;
}

void PlayerVFXComponent::Mining() {
    if (!block) platform::RequiredPart(mining, *this, "mining").Play();
}

void PlayerVFXComponent::Cutting() {
    if (!block) platform::RequiredPart(cutting, *this, "cutting").Play();
}

void PlayerVFXComponent::Upgrade() {
    if (block)
        platform::RequiredPart(stars, *this, "stars").Stop();
    else
        platform::RequiredPart(upgrade, *this, "upgrade").Play();
}

void PlayerVFXComponent::MaxStorage(bool value) {
    platform::Image& indicator = platform::RequiredPart(bagIsFull, *this, "bagIsFull");
    if (value) {
        StartRoutine(kPulseRoutine, Pulse());
        return;
    }
    // A scale step already playing finishes on its own; stopping the routine only keeps new
    // pulses from starting.
    StopRoutine(kPulseRoutine);
    GetEngine().Tweens().Fade(indicator, 0.0f, 1.0f);
}

platform::Routine PlayerVFXComponent::Pulse() {
    platform::TweenEngine& tweens = GetEngine().Tweens();
    tweens.Fade(platform::RequiredPart(bagIsFull, *this, "bagIsFull"), 1.0f, 1.0f);
    for (;;) {
        // Read again each cycle: the indicator lives on another object and may go first.
        platform::GameObject& rectangle =
            platform::RequiredPart(bagIsFull, *this, "bagIsFull").Owner();
        tweens.Sequence(*this)
            .Append(tweens.Scale(rectangle, 1.15f, 1.0f))
            .Append(tweens.Scale(rectangle, 0.85f, 1.0f));
        co_await platform::Wait::Seconds(kPulsePeriod);
    }
}
