#include "carrying/player_stack_component.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "carrying/squeezer_component.h"
#include "deposits/resource.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tween_engine.h"

using platform::GameObject;
using platform::Ref;

namespace {

/// The component `T` that a stacked cube must carry; throws std::logic_error naming the cube.
template <typename T>
T& CubePart(const GameObject& cube, const PlayerStackComponent& stack) {
    if (T* part = cube.GetComponent<T>()) return *part;
    throw std::logic_error(platform::DescribePart(stack) + ": cube \"" + cube.Path() +
                           "\" has no " + std::string(T::kClassName));
}

}  // namespace

void PlayerStackComponent::AddItemInStack(GameObject& obj) {
    GameObject& holder = platform::RequiredPart(center, *this, "center");
    platform::RigidBody& body = CubePart<platform::RigidBody>(obj, *this);
    platform::BoxCollider& box = CubePart<platform::BoxCollider>(obj, *this);
    const float height = offset.y * static_cast<float>(objects_.size());

    body.IsKinematic(true);
    box.Enabled(false);
    obj.SetParent(&holder, true);
    platform::TweenEngine& tweens = GetEngine().Tweens();
    // Both moves run together; the newer one owns the height, so the cube glides to the holder
    // and rises to its place on the pile at once.
    tweens.LocalMove(obj, platform::Vec3(0.0f), kPlaceSeconds);
    tweens.LocalMove(obj, platform::Axis::Y, height, kPlaceSeconds);
    tweens.LocalRotate(obj, platform::IdentityQuat(), kTurnSeconds);
    objects_.push_back(&obj);
}

void PlayerStackComponent::HideAndShow(bool state) {
    platform::RequiredPart(center, *this, "center").SetActive(!state);
}

void PlayerStackComponent::Clear() {
    platform::Engine& engine = GetEngine();
    while (!objects_.empty()) {
        if (GameObject* cube = objects_.back().Get()) engine.Destroy(*cube);
        objects_.pop_back();
    }
}

TransferHandle PlayerStackComponent::Transfer(GameObject& target, int count, float /*size*/) {
    SqueezerComponent* squeezer = target.GetComponent<SqueezerComponent>();
    if (!squeezer)
        throw std::logic_error(platform::DescribePart(*this) +
                               ": cubes can only be delivered to a SqueezerComponent, and \"" +
                               target.Path() + "\" has none");
    GameObject& input = platform::RequiredPart(squeezer->Input(), *squeezer, "Input");
    auto progress = std::make_shared<TransferProgress>();
    platform::RoutineHandle routine =
        StartRoutine("Transfer", Unload(squeezer, &input, count, progress));
    return TransferHandle(std::move(routine), std::move(progress));
}

platform::Routine PlayerStackComponent::Unload(Ref<SqueezerComponent> squeezer,
                                               Ref<GameObject> destination, int count,
                                               std::shared_ptr<TransferProgress> progress) {
    platform::TweenEngine& tweens = GetEngine().Tweens();
    for (; count >= 1; --count) {
        // A death empties the stack under a running transfer: the cubes it dropped stay in the
        // world and the transfer ends with what has already gone.
        if (objects_.empty() || !destination) break;
        const Ref<GameObject> cube = objects_.back();
        objects_.pop_back();
        if (cube) {
            // A cube still gliding onto the pile leaves from where it is.
            tweens.KillTarget(*cube);
            cube->SetParent(nullptr, true);
            tweens.Move(*cube, destination->Position(), kFlySeconds);
        }
        co_await platform::Wait::RealMs(kTransferIntervalMs);
        if (!cube) continue;
        cube->SetActive(false);
        Resource* resource = cube->GetComponent<Resource>();
        if (squeezer && resource && squeezer->AddResource(*resource))
            ++progress->handedOver;
        else
            progress->sent.push_back(cube);
    }
}
