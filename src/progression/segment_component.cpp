/*
 * Keeps a segment's children hidden below ground until Spawn raises them one after another. Awake
 * records their heights in posY; Unlock later uses them as rise targets and Standing compares
 * against them, both by child index. Pricing and hiding the gates is separate from the rise.
 */
#include "progression/segment_component.h"

#include <cmath>

#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"
#include "progression/gex_component.h"

void SegmentComponent::Awake() {
    platform::GameObject& blocker = platform::RequiredPart(voidCollider, *this, "voidCollider");
    platform::TweenEngine& tweens = GetEngine().Tweens();
    posY.clear();
    for (const auto& child : Owner().Children()) {
        // Read before the lowering tween is made, and pushed for the blocker too, so that posY[i]
        // matches child i.
        posY.push_back(child->Position().y);
        child->SetActive(false);
        tweens.Move(*child, platform::Axis::Y, kDownHeight, kLowerSeconds);
    }
    // The collider was lowered with the other children: the newer tween wins.
    tweens.Move(blocker, platform::Axis::Y, kBlockerHeight, kLowerSeconds);
    // The loop hid the blocker along with its siblings, so it has to be shown again here.
    blocker.SetActive(true);
}

void SegmentComponent::Init(std::int32_t val, bool newWorld) {
    if (newWorld) {
        // A missing new-world gate is skipped quietly, while the ordinary one below is required
        // unless last is set.
        if (UnlockGexComponent* gate = newWorldUnlock.Get()) gate->Init(val);
        return;
    }
    if (!last) platform::RequiredPart(unlock, *this, "unlock").Init(val);
}

void SegmentComponent::Spawn() {
    StartRoutine("Unlock", Unlock());
}

void SegmentComponent::Clear() {
    if (UnlockGexComponent* gate = unlock.Get()) gate->Owner().SetActive(false);
}

void SegmentComponent::ClearNew() {
    if (UnlockGexComponent* gate = newWorldUnlock.Get()) gate->Owner().SetActive(false);
}

bool SegmentComponent::Standing() const {
    const platform::GameObject* blocker = voidCollider.Get();
    if (blocker && blocker->ActiveSelf()) return false;
    for (std::size_t i = 0; i < Owner().ChildCount(); ++i) {
        const platform::GameObject& child = *Owner().Child(i);
        if (&child == blocker) continue;
        if (!child.ActiveInHierarchy()) return false;
        // With a recorded height of 0, a child at -0.02 is still on its way and one at -0.005 has
        // arrived.
        if (i < posY.size() && std::abs(child.Position().y - posY[i]) > kArrivedTolerance)
            return false;
    }
    return Owner().ActiveInHierarchy();
}

platform::Routine SegmentComponent::Unlock() {
    const std::size_t count = Owner().ChildCount();
    platform::GameObject* blocker = voidCollider.Get();
    if (blocker) blocker->SetActive(false);
    for (std::size_t i = 0; i < count; ++i) {
        // Children are looked up again after every wait: one destroyed meanwhile moves the
        // later ones up, and the rise stops at the end of the list as it stands.
        if (i >= Owner().ChildCount()) co_return;
        // Skipped before the wait, so the blocker adds no pause; each other child takes 0.05 +
        // 0.15 s, about 2 s for ten.
        if (Owner().Child(i) == blocker) continue;
        co_await platform::Wait::Seconds(kRiseWait);
        if (i >= Owner().ChildCount()) co_return;
        // Held as a Ref because the child may be destroyed while it rises; the test after that
        // wait then skips its effect.
        const platform::Ref<platform::GameObject> child(Owner().Child(i));
        child->SetActive(true);
        // A child added after creation has no recorded height and stays where it is.
        if (i < posY.size())
            GetEngine()
                .Tweens()
                .Move(*child, platform::Axis::Y, posY[i], kRiseSeconds)
                .Ease(platform::Ease::OutSine);
        co_await platform::Wait::Seconds(kRiseSeconds);
        if (!child) continue;
        if (const GexComponent* tile = child->GetComponent<GexComponent>())
            if (platform::ParticleEffect* effect = tile->EndFX()) effect->Play();
    }
}
