#include "carrying/bag_component.h"

#include <utility>

#include "platform/engine.h"
#include "platform/scene_part.h"
#include "platform/tween/tween_engine.h"

using platform::GameObject;
using platform::Ref;

void BagComponent::Awake() {
    tmp = platform::RequiredPart(bagTransform, *this, "bagTransform").LocalScale();
}

void BagComponent::Collect(float size, GameObject& obj) {
    const GameObject& up = platform::RequiredPart(bagUpPoint, *this, "bagUpPoint");
    const GameObject& bag = platform::RequiredPart(bagTransform, *this, "bagTransform");
    platform::RequiredPart(bagCenterPoint, *this, "bagCenterPoint");
    objects_.push_back(&obj);

    platform::TweenEngine& tweens = GetEngine().Tweens();
    const Ref<BagComponent> self(this);
    const Ref<GameObject> item(&obj);
    // The sequence belongs to the item, so whoever takes the item out early (a delivery, a
    // death) ends the animation with it.
    tweens.Sequence(obj)
        .Append(tweens.Move(obj, up.Position(), kFlyInSeconds).Ease(platform::Ease::OutBack))
        .Append(tweens.Move(obj, platform::Axis::Y, bag.Position().y, kFlyInSeconds)
                    .Ease(platform::Ease::OutBack))
        .AppendCallback([self, item] {
            if (self && item && self->bagCenterPoint)
                item->SetParent(self->bagCenterPoint.Get(), true);
        })
        .Append(tweens.LocalMove(obj, platform::Vec3(0.0f), kSinkSeconds))
        .AppendCallback([self, size] {
            if (self) self->Resize(size, kGrowSeconds);
        })
        .AppendCallback([item] {
            if (item) item->SetActive(false);
        });
}

void BagComponent::Resize(float size, float time) {
    platform::RequiredPart(bagTransform, *this, "bagTransform");
    StartRoutine("Resize", ResizeRoutine(size, time));
}

platform::Routine BagComponent::ResizeRoutine(float size, float time) {
    GetEngine().Tweens().Scale(*bagTransform, size, time);
    co_await platform::Wait::RealMs(static_cast<int>(time * 1000.0f));
    // Several resizes may overlap; each takes the scale it finds when its own wait ends.
    if (bagTransform) tmp = bagTransform->LocalScale();
}

void BagComponent::Upgrade() {
    GameObject& bag = platform::RequiredPart(bagTransform, *this, "bagTransform");
    platform::TweenEngine& tweens = GetEngine().Tweens();
    tweens.Sequence(bag)
        .Append(tweens.Scale(bag, tmp * kPulseFactor, kPulseSeconds))
        .Append(tweens.Scale(bag, tmp, kPulseSeconds));
}

TransferHandle BagComponent::Transfer(GameObject& target, int count, float size) {
    platform::RequiredPart(bagUpPoint, *this, "bagUpPoint");
    Resize(size, static_cast<float>(count) * kShrinkSecondsPerItem);
    auto progress = std::make_shared<TransferProgress>();
    platform::RoutineHandle routine = StartRoutine("Transfer", Unload(&target, count, progress));
    return TransferHandle(std::move(routine), std::move(progress));
}

platform::Routine BagComponent::Unload(Ref<GameObject> target, int count,
                                       std::shared_ptr<TransferProgress> progress) {
    platform::TweenEngine& tweens = GetEngine().Tweens();
    for (; count >= 1; --count) {
        // A death empties the bag under a running transfer, and a destination may go with its
        // scene: either way what has not left yet stays where it is and the transfer ends.
        if (objects_.empty() || !target || !bagUpPoint) break;
        const Ref<GameObject> item = objects_.back();
        objects_.pop_back();
        if (item) {
            GameObject& obj = *item;
            // An item still flying in stops doing so: it leaves from where it is.
            tweens.KillTarget(obj);
            obj.SetParent(nullptr, true);
            obj.LocalScale(platform::Vec3(1.0f));
            obj.SetActive(true);
            tweens.Sequence(obj)
                .Append(tweens.Move(obj, bagUpPoint->Position(), kFlyOutSeconds)
                            .Ease(platform::Ease::OutBack))
                .Append(tweens.Move(obj, target->Position(), kFlyOutSeconds))
                .AppendCallback([item] {
                    if (item) item->SetActive(false);
                });
            progress->sent.push_back(item);
        }
        co_await platform::Wait::RealMs(kTransferIntervalMs);
    }
}
