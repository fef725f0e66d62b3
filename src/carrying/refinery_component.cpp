#include "carrying/refinery_component.h"

#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

using platform::GameObject;
using platform::Ref;
using Source::Scripts::Components::ResourceType;

void RefineryComponent::CheckOwnSettings() const {
    // The kind of an item picks the product by index: both must be there.
    platform::RequireSetting(*this, product.size() >= 2, "product",
                             "needs two templates: [0] made from Rock items, [1] from Wood items");
    for (const platform::Template* made : product) {
        platform::RequireSetting(*this, made != nullptr, "product", "has an empty entry");
        platform::RequireSetting(
            *this, made->Root().GetComponent<Resource>() != nullptr, "product",
            "templates must carry a Resource (\"" + made->Root().Name() + "\" has none)");
    }
    platform::RequireSetting(*this, point1 && point2, "point1 and point2", "must both be set");
}

platform::Routine RefineryComponent::Process() {
    // Cleared before the first wait, so a delivery during the start-up is only counted.
    ready = false;
    co_await platform::Wait::Seconds(kStartSeconds);
    Mechanism().SetBool(kWorkParameter, true);
    const float step = time / static_cast<float>(requirement);
    while (Resources() - requirement >= 0) {
        const Resource* top = TopWaiting();
        const bool rock = top && top->Type() == ResourceType::Rock;
        Resources(Resources() - requirement);
        for (int i = 0; i < requirement; ++i) {
            Move();
            co_await platform::Wait::Seconds(step);
        }
        GameObject& made =
            platform::Instantiate(*product[rock ? 0 : 1], GetFreeOutputSpace(),
                                  glm::angleAxis(glm::radians(kProductYawDegrees), platform::kUp));
        OnRefine.Raise(*made.GetComponent<Resource>());
    }
    ready = true;
    Mechanism().SetBool(kWorkParameter, false);
}

void RefineryComponent::Move() {
    if (const Ref<Resource> item = TakeWaiting()) StartRoutine("Move", Convey(item));
}

platform::Routine RefineryComponent::Convey(Ref<Resource> item) {
    if (!item || !point1 || !point2) co_return;
    GameObject& obj = item->Owner();
    platform::TweenEngine& tweens = GetEngine().Tweens();
    // The last items of a delivery may still be landing; on the conveyor they go only one way.
    tweens.KillTarget(obj);
    obj.Rotation(platform::IdentityQuat());
    obj.Position(point1->Position());
    obj.LocalScale(platform::Vec3(1.0f));
    obj.SetActive(true);
    const float step = time / static_cast<float>(requirement);
    tweens.Move(obj, point2->Position(), step);
    co_await platform::Wait::RealMs(
        static_cast<int>(time * 1000.0f / static_cast<float>(requirement)));
    // Refined: the item is done. It hides at once and leaves the scene a moment later, so
    // nothing is kept for it.
    if (item) {
        item->Owner().SetActive(false);
        GetEngine().Destroy(item->Owner(), kDoneSeconds);
    }
}
