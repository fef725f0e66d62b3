#include "carrying/squeezer_component.h"

#include <cmath>

#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

using platform::GameObject;
using platform::Ref;

void SqueezerComponent::Awake() {
    RequireSetting(*this, resourceCount == 0, "Resources",
                   "must start at 0: the squeezer counts only cubes it holds");
    RequireSetting(*this, requirement >= 1, "requirement", "must be at least 1");
    RequireSetting(*this, std::isfinite(time) && time >= 0.0f, "time",
                   "must be a non-negative number of seconds");
    RequireSetting(*this, outputCount >= 0, "outputCount", "must not be negative");
    RequireSetting(*this, maxLayers >= 1, "maxLayers", "must be at least 1");
    RequireSetting(*this, coin != nullptr, "coin", "is not set");
    RequireSetting(*this, coin->Root().GetComponent<MoneyComponent>() != nullptr, "coin",
                   "must carry a MoneyComponent");
    RequireSetting(*this, static_cast<bool>(mechanism), "mechanism", "is not set");
    RequireSetting(*this, static_cast<bool>(vfxMechanism), "vfxMechanism", "is not set");
    RequireSetting(*this, static_cast<bool>(pl), "pl", "is not set");
    RequireSetting(*this, testCube && center, "testCube and center", "must both be set");
    RequireSetting(*this, static_cast<bool>(input), "Input", "is not set");
    RequireSetting(*this, !sockets.empty(), "sockets", "is empty");
}

void SqueezerComponent::OnEnable() {
    entrance.Open(Owner(), platform::RequiredPart(pl, *this, "pl"));
}

void SqueezerComponent::OnDisable() {
    entrance.Close();
}

bool SqueezerComponent::AddResource(Resource& r) {
    if (!r.Recycled()) return false;
    resources.push_back(&r);
    return true;
}

void SqueezerComponent::AddMaterials(int count) {
    resourceCount += count;
    if (ready) StartRoutine("Process", Process());
}

platform::Routine SqueezerComponent::Process() {
    // Cleared before the first wait, so no second run starts while this one waits or presses.
    ready = false;
    while (resources.empty()) co_await platform::Wait::Seconds(kCubePollSeconds);
    platform::RequiredPart(mechanism, *this, "mechanism").SetBool(kWorkParameter, true);
    platform::TweenEngine& tweens = GetEngine().Tweens();
    while (resourceCount - requirement >= 0) {
        resourceCount -= requirement;
        // Counted cubes are never more than the cubes held, so a counted pressing finds one.
        const Ref<Resource> cube = resources.back();
        resources.pop_back();
        if (cube) cube->Owner().LocalScale(platform::Vec3(1.0f));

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
    platform::RequiredPart(mechanism, *this, "mechanism").SetBool(kWorkParameter, false);
    ready = true;
}

platform::Vec3 SqueezerComponent::GetFreeOutputSpace() {
    return search.Find(*this, sockets, maxLayers);
}
