#include "carrying/refinery_component.h"

#include <cmath>

#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

using platform::GameObject;
using platform::Ref;
using Source::Scripts::Components::ResourceType;

void RefineryComponent::Awake() {
    RequireSetting(*this, resourceCount == 0, "Resources",
                   "must start at 0: the refinery counts only items it holds");
    RequireSetting(*this, requirement >= 1, "requirement", "must be at least 1");
    RequireSetting(*this, std::isfinite(time) && time >= 0.0f, "time",
                   "must be a non-negative number of seconds");
    RequireSetting(*this, maxLayers >= 1, "maxLayers", "must be at least 1");
    RequireSetting(*this, product.size() >= 2, "product",
                   "needs two templates: [0] made from Rock items, [1] from Wood items");
    for (const platform::Template* made : product) {
        RequireSetting(*this, made != nullptr, "product", "has an empty entry");
        RequireSetting(
            *this, made->Root().GetComponent<Resource>() != nullptr, "product",
            "templates must carry a Resource (\"" + made->Root().Name() + "\" has none)");
    }
    RequireSetting(*this, static_cast<bool>(mechanism), "mechanism", "is not set");
    RequireSetting(*this, static_cast<bool>(pl), "pl", "is not set");
    RequireSetting(*this, point1 && point2, "point1 and point2", "must both be set");
    RequireSetting(*this, static_cast<bool>(input), "Input", "is not set");
    RequireSetting(*this, !sockets.empty(), "sockets", "is empty");
}

void RefineryComponent::OnEnable() {
    entrance.Open(Owner(), platform::RequiredPart(pl, *this, "pl"));
}

void RefineryComponent::OnDisable() {
    entrance.Close();
}

bool RefineryComponent::AddResource(Resource& r) {
    if (r.Recycled()) return false;
    resources.push_back(&r);
    return true;
}

void RefineryComponent::AddMaterials(int count) {
    resourceCount += count;
    if (ready) StartRoutine("Process", Process());
}

platform::Routine RefineryComponent::Process() {
    // Cleared before the first wait, so a delivery during the start-up is only counted.
    ready = false;
    co_await platform::Wait::Seconds(kStartSeconds);
    Mechanism().SetBool(kWorkParameter, true);
    const float step = time / static_cast<float>(requirement);
    while (resourceCount - requirement >= 0) {
        const Resource* top = resources.empty() ? nullptr : resources.back().Get();
        const bool rock = top && top->Type() == ResourceType::Rock;
        resourceCount -= requirement;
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
    if (resources.empty()) return;
    const Ref<Resource> item = resources.back();
    resources.pop_back();
    StartRoutine("Move", Convey(item));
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
    if (item) item->Owner().SetActive(false);
}

platform::Vec3 RefineryComponent::GetFreeOutputSpace() {
    return search.Find(*this, sockets, maxLayers);
}

platform::Animator& RefineryComponent::Mechanism() const {
    return platform::RequiredPart(mechanism, *this, "mechanism");
}
