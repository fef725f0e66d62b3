#include "carrying/player_bag_system.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "carrying/money_component.h"
#include "carrying/refinery_component.h"
#include "carrying/squeezer_component.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tween_engine.h"
#include "player/player_component.h"
#include "player/trigger_listener_component.h"

using platform::GameObject;
using platform::Ref;

namespace {

/// Growth of the backpack's scale per full load, before the clamp.
constexpr float kSizePerFullLoad = 2.5f;

/// The box collider of a carried item; throws std::logic_error naming the item when it has none.
platform::BoxCollider& ItemBox(const GameObject& item, const PlayerBagSystem& system) {
    if (auto* box = item.GetComponent<platform::BoxCollider>()) return *box;
    throw std::logic_error(platform::DescribePart(system) + ": \"" + item.Path() +
                           "\" has no BoxCollider");
}

bool Holds(const std::vector<Ref<GameObject>>& items, const GameObject& item) {
    return std::any_of(items.begin(), items.end(),
                       [&](const Ref<GameObject>& held) { return held.Get() == &item; });
}

}  // namespace

void PlayerBagSystem::OnInit() {
    const PlayerComponent& rig = Rig();
    TriggerListenerComponent& interaction =
        platform::RequiredPart(rig.InteractionTriggerListener(), rig, "interactionTriggerListener");
    TriggerListenerComponent& magnet =
        platform::RequiredPart(rig.MagnetTriggerListener(), rig, "magnetTriggerListener");
    BagComponent& backpack = platform::RequiredPart(rig.Bag(), rig, "bag");
    PlayerStackComponent& cubes = platform::RequiredPart(rig.Stack(), rig, "stack");

    onInteract_ = interaction.OnEnterEvent.Add([this](GameObject& obj) { CheckInteract(obj); });
    onMagnet_ = magnet.OnEnterEvent.Add([this](GameObject& obj) { CollectResource(obj); });
    bag = &backpack;
    stack = &cubes;
    // Both assignments notify, so the game screen shows the capacity and the load from the start.
    game->MaxStorage(game->MaxStorage());
    player->Storage(player->Storage());
}

float PlayerBagSystem::CalSize() const {
    const std::int32_t capacity = game->MaxStorage();
    // A backpack that can hold nothing is as full as it gets.
    if (capacity <= 0) return kFullBagSize;
    const float load = static_cast<float>(player->Storage()) / static_cast<float>(capacity);
    return std::clamp(load * kSizePerFullLoad + kEmptyBagSize, kEmptyBagSize, kFullBagSize);
}

void PlayerBagSystem::CollectResource(GameObject& obj) {
    if (MoneyComponent* coin = obj.GetComponent<MoneyComponent>()) {
        const GameObject& character = Rig().Owner();
        coin->Collect();
        if (auto* box = obj.GetComponent<platform::BoxCollider>()) box->Enabled(false);
        // A falling coin would fight the flight into the player.
        if (auto* body = obj.GetComponent<platform::RigidBody>()) body->IsKinematic(true);
        platform::TweenEngine& tweens = GetEngine().Tweens();
        tweens.Move(obj, character.Position(), kCoinPickSeconds);
        tweens.Scale(obj, 0.0f, kCoinPickSeconds);
        GetEngine().Destroy(obj, kCoinPickSeconds);
        // The coin is taken even when the money is at its maximum; the money stays there.
        player->Money(Vennor::PlayerData::Raised(player->Money(), 1));
    }
    if (game->stopCollect) return;
    if (Resource* item = obj.GetComponent<Resource>(); item && item->Collectable())
        StartRoutine("AddItemInBag", AddItemInBag(item, 1));
}

platform::Routine PlayerBagSystem::AddItemInBag(Ref<Resource> r, int wight) {
    co_await platform::Wait::RealMs(kAdmissionDelayMs);
    // An item that left and entered the reach again during the wait has two admissions under
    // way; the first one takes it, and it must not be counted twice.
    if (!r || !r->Collectable()) co_return;
    // The character died during the wait: the item stays on the ground, still collectable.
    if (game->stopCollect) co_return;
    // The load is read now, so items entering together are admitted one at a time.
    if (Vennor::PlayerData::Raised(player->Storage(), wight) > game->MaxStorage()) co_return;
    GameObject& obj = r->Owner();
    BagComponent& backpack = Bag();
    platform::BoxCollider& box = ItemBox(obj, *this);
    r->Collect();
    resources.push_back(r);
    box.Enabled(false);
    player->Storage(Vennor::PlayerData::Raised(player->Storage(), wight));
    backpack.Collect(CalSize(), obj);
}

void PlayerBagSystem::CheckInteract(GameObject& obj) {
    if (game->stopCollect || !obj.CompareTag(kCubeTag)) return;
    if (cubeVolume >= maxCubeVolume) return;
    Resource* cube = obj.GetComponent<Resource>();
    if (!cube)
        throw std::logic_error(platform::DescribePart(*this) + ": \"" + obj.Path() +
                               "\" is tagged \"" + std::string(kCubeTag) +
                               "\" but has no Resource");
    // The stack checks the cube before it changes anything, so it goes first: a faulty cube
    // leaves the counters as they were.
    Stack().AddItemInStack(obj);
    ++cubeVolume;
    game->stackActive = true;
    cube->OnPickUp.Raise();
}

void PlayerBagSystem::CheckFactory(GameObject& obj) {
    // A factory switched off by its checks has no room and takes nothing: nothing is started.
    if (RefineryComponent* refinery = obj.GetComponent<RefineryComponent>();
        refinery && !refinery->Faulty()) {
        GameObject& input = platform::RequiredPart(refinery->Input(), *refinery, "Input");
        const std::int32_t ready = std::max(0, std::min(refinery->Room(), player->Storage()));
        player->Storage(player->Storage() - ready);
        StartRoutine("TransferItemToFactory",
                     TransferItemToFactory(&input, refinery->Reserve(ready), &Bag()));
    }
    if (SqueezerComponent* squeezer = obj.GetComponent<SqueezerComponent>();
        squeezer && !squeezer->Faulty()) {
        const std::int32_t ready = std::max(0, std::min(squeezer->Room(), cubeVolume));
        cubeVolume -= ready;
        if (cubeVolume == 0) game->stackActive = false;
        StartRoutine("TransferItemToFactory",
                     TransferItemToFactory(&squeezer->Owner(), squeezer->Reserve(ready), &Stack()));
    }
}

platform::Routine PlayerBagSystem::TransferItemToFactory(Ref<GameObject> tg,
                                                         FactoryComponent::Reservation room,
                                                         Ref<Storage> storage) {
    const Ref<FactoryComponent> factory(room.Factory());
    const TransferHandle transfer = storage->Transfer(*tg, room.Count(), CalSize());
    co_await platform::Wait::For(transfer.GetCompletion());

    // The factory gets exactly what this delivery carried and counts exactly what it took. The
    // stack hands each cube to the squeezer itself as it arrives, and those count too: a cube
    // delivery never offers the backpack's raw items, which the squeezer would refuse, leaving
    // the cubes it already holds uncounted and never pressed. What a death left behind in a
    // carrier never flew, so it is neither offered nor counted.
    int taken = transfer.Progress().handedOver;
    for (const Ref<GameObject>& item : transfer.Progress().sent)
        if (item && HandOver(*item, factory.Get())) ++taken;
    // The reserved room becomes counted items, or free again for what did not arrive.
    room.Release();
    if (factory) factory->AddMaterials(taken);
}

bool PlayerBagSystem::HandOver(GameObject& item, FactoryComponent* factory) {
    Resource* resource = item.GetComponent<Resource>();
    if (resource)
        std::erase_if(resources, [&](const Ref<Resource>& r) { return r.Get() == resource; });
    if (factory && resource && factory->AddResource(*resource)) return true;
    // Nothing delivered is lost: an item the factory will not take, or that has no factory to
    // go to any more, lies in the world again where it landed.
    platform::Log::Error(
        platform::DescribePart(*this) + ": \"" + item.Path() + "\" was not taken by " +
        (factory ? platform::DescribePart(*factory) : std::string("a factory that is gone")) +
        " and is back in the world");
    GetEngine().Tweens().KillTarget(item);
    if (auto* box = item.GetComponent<platform::BoxCollider>()) box->Enabled(true);
    if (!resource)
        item.SetActive(true);
    else if (resource->Recycled())
        resource->CubeRevive();
    else
        resource->Revive();
    return false;
}

void PlayerBagSystem::UpgradeBag() {
    Bag().Upgrade();
}

void PlayerBagSystem::Die() {
    BagComponent& backpack = Bag();
    PlayerStackComponent& cubes = Stack();
    platform::TweenEngine& tweens = GetEngine().Tweens();
    const auto drop = [&](GameObject& item, float scale) {
        // Whatever was animating the item (flying in, gliding onto the pile) would carry it
        // back into the carrier or hide it.
        tweens.KillTarget(item);
        item.SetParent(nullptr, true);
        item.LocalScale(platform::Vec3(scale));
        tweens.Move(item, platform::Axis::Y, kDropLiftHeight, kDropSeconds);
        if (auto* box = item.GetComponent<platform::BoxCollider>()) box->Enabled(true);
    };

    // Items that have already left the backpack belong to a delivery in flight, which hands them
    // to its factory when it lands; only what is still inside drops here.
    const std::vector<Ref<GameObject>> inside = backpack.objects();
    backpack.Clear();
    for (auto it = resources.rbegin(); it != resources.rend(); ++it) {
        Resource* item = it->Get();
        if (!item || !Holds(inside, item->Owner())) continue;
        drop(item->Owner(), kDroppedItemScale);
        item->Revive();
    }
    resources.clear();

    const std::vector<Ref<GameObject>> pile = cubes.objects();
    for (auto it = pile.rbegin(); it != pile.rend(); ++it) {
        GameObject* cube = it->Get();
        if (!cube) continue;
        drop(*cube, kDroppedCubeScale);
        if (Resource* resource = cube->GetComponent<Resource>()) resource->CubeRevive();
    }
    cubes.objects({});

    player->Storage(0);
    game->stackActive = false;
    cubeVolume = 0;
    backpack.Resize(CalSize(), kDropSeconds);
}

PlayerComponent& PlayerBagSystem::Rig() const {
    return platform::RequiredPart(game->player, *this, kPublishedRig);
}

BagComponent& PlayerBagSystem::Bag() const {
    return platform::RequiredPart(bag, *this, "bag");
}

PlayerStackComponent& PlayerBagSystem::Stack() const {
    return platform::RequiredPart(stack, *this, "stack");
}
