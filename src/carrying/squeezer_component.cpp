#include "carrying/squeezer_component.h"

#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

using platform::GameObject;
using platform::Ref;

void SqueezerComponent::CheckOwnSettings() const {
    const platform::Template& made = platform::RequiredPart(coin, *this, "coin");
    platform::RequireSetting(*this, made.Root().GetComponent<MoneyComponent>() != nullptr, "coin",
                             "must carry a MoneyComponent");
    platform::RequiredPart(vfxMechanism, *this, "vfxMechanism");
    platform::RequireSetting(*this, testCube && center, "testCube and center", "must both be set");
    platform::RequireSetting(*this, outputCount >= 0, "outputCount", "must not be negative");
}

platform::Routine SqueezerComponent::Process() {
    // Cleared before the first wait, so no second run starts while this one waits or presses.
    ready = false;
    while (WaitingItems().empty()) co_await platform::Wait::Seconds(kCubePollSeconds);
    Mechanism().SetBool(kWorkParameter, true);
    platform::TweenEngine& tweens = GetEngine().Tweens();
    while (Resources() - requirement >= 0) {
        Resources(Resources() - requirement);
        // Counted cubes are never more than the cubes held; were they, the pressing goes on
        // without one rather than reading past the stack. The pressed cube is done: hidden since
        // its delivery, it leaves the scene a moment later, so nothing is kept for it.
        if (const Ref<Resource> cube = TakeWaiting())
            GetEngine().Destroy(cube->Owner(), kDoneSeconds);

        GameObject& display = platform::RequiredPart(testCube, *this, "testCube");
        display.SetActive(true);
        display.Position(platform::RequiredPart(center, *this, "center").Position());
        tweens.Move(display, platform::Axis::Y, kDisplayHeight, time);
        for (int shake = 0; shake < kShakes; ++shake) {
            tweens.ShakeRotation(platform::RequiredPart(testCube, *this, "testCube"), time,
                                 platform::Vec3(kShakeStrength), kShakeVibrato, kShakeRandomness,
                                 true);
            platform::RequiredPart(vfxMechanism, *this, "vfxMechanism").Play();
            co_await platform::Wait::Seconds(time / static_cast<float>(kShakes));
        }
        if (testCube) testCube->SetActive(false);

        for (int i = 0; i < outputCount; ++i) {
            GameObject& made =
                platform::Instantiate(*coin, GetFreeOutputSpace(),
                                      glm::angleAxis(glm::radians(kCoinYawDegrees), platform::kUp));
            OnSqueeze.Raise(*made.GetComponent<MoneyComponent>());
            co_await platform::Wait::Seconds(kCoinIntervalSeconds);
        }
    }
    Mechanism().SetBool(kWorkParameter, false);
    ready = true;
}
