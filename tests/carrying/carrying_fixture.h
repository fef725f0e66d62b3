// Fixture for the carrying tests: a game scene with the Bootstrap, the player-loading and bag
// systems, a character rig whose trigger listeners the tests raise by hand, a floor, physics for
// the output search and falling goods, loose-item, cube and coin templates, and factories built
// in code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "carrying/bag_component.h"
#include "carrying/money_component.h"
#include "carrying/player_bag_system.h"
#include "carrying/player_stack_component.h"
#include "carrying/refinery_component.h"
#include "carrying/squeezer_component.h"
#include "deposits/resource.h"
#include "framework/extensions/reflection_extensions.h"
#include "framework/framework_fixture.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/template.h"
#include "player/player_component.h"
#include "player/player_loading_system.h"
#include "player/player_vfx_component.h"
#include "player/trigger_listener_component.h"

namespace carrying_test {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;
using Source::Scripts::Components::ResourceType;

/// The declared field `name` of `owner`, as a scene file would set it.
template <typename V>
V& Field(platform::Object& owner, std::string_view name) {
    return Vennor::ReflectionExtensions::FetchField<V>(owner, name);
}

/// A factory's stack of delivered items still waiting.
inline const std::vector<Ref<Resource>>& Waiting(const FactoryComponent& factory) {
    return factory.WaitingItems();
}

/// A refinery built in code.
struct RefinerySettings {
    std::int32_t maxResources = 20;
    std::int32_t requirement = 5;
    float time = 1.0f;
    Vec3 position{6.0f, 0.0f, 0.0f};
    int sockets = 3;
    /// Height of the sockets above the floor.
    float socketHeight = 0.6f;
};

/// A squeezer built in code.
struct SqueezerSettings {
    std::int32_t maxResources = 20;
    std::int32_t requirement = 1;
    std::int32_t outputCount = 2;
    float time = 1.0f;
    Vec3 position{-6.0f, 0.0f, 0.0f};
    int sockets = 3;
    float socketHeight = 0.45f;
};

class CarryingFixture : public framework_test::FrameworkFixture {
protected:
    platform::PhysicsModule physics{engine};
    /// A raw rock item, as deposits throw them.
    platform::Template ore{"Ore"};
    /// A raw wood item.
    platform::Template timber{"Timber"};
    /// The refinery's products.
    platform::Template rockCube{"RockCube"};
    platform::Template woodCube{"WoodCube"};
    /// The squeezer's product.
    platform::Template coin{"Coin"};

    GameObject* character = nullptr;
    PlayerComponent* rig = nullptr;
    TriggerListenerComponent* magnet = nullptr;
    TriggerListenerComponent* interaction = nullptr;
    BagComponent* bag = nullptr;
    GameObject* bagTransform = nullptr;
    GameObject* bagUpPoint = nullptr;
    GameObject* bagCenter = nullptr;
    PlayerStackComponent* stack = nullptr;
    GameObject* stackCenter = nullptr;
    PlayerBagSystem* system = nullptr;

    CarryingFixture() {
        MakeItem(ore, false, true, ResourceType::Rock, 0.3f);
        MakeItem(timber, false, true, ResourceType::Wood, 0.3f);
        MakeItem(rockCube, true, false, ResourceType::Rock, 0.35f).Tag("Finish");
        MakeItem(woodCube, true, false, ResourceType::Wood, 0.35f).Tag("Finish");
        GameObject& root = coin.Root();
        root.AddComponent<platform::RigidBody>();
        root.AddComponent<platform::BoxCollider>().size = Vec3(0.3f, 0.08f, 0.3f);
        root.AddComponent<MoneyComponent>();
    }

    /// Builds the game scene with what `extra` adds (factories); start-up runs at once, then the
    /// frames up to the player-loading step, which empties the load, so tests start from a
    /// settled rig.
    void BuildGame(const std::function<void(platform::Scene&)>& extra = {}) {
        Build([&](platform::Scene& scene) {
            AddCore(scene, {Vennor::GameStateID::Game});
            GameObject& state = AddState(scene, Vennor::GameStateID::Game);
            scene.CreateObject("Loading", &state).AddComponent<PlayerLoadingSystem>();
            system = &scene.CreateObject("Bag", &state).AddComponent<PlayerBagSystem>();
            GameObject& floor = scene.CreateObject("Floor");
            floor.Position(Vec3(0.0f, -0.5f, 0.0f));
            floor.AddComponent<platform::BoxCollider>().size = Vec3(100.0f, 1.0f, 100.0f);
            AddCharacter(scene);
            if (extra) extra(scene);
        });
        Player().firstLaunce = false;
        StepSeconds(0.2);
    }

    Vennor::GameData& Game() { return *Boot().GameData(); }
    Vennor::PlayerData& Player() { return *Boot().PlayerData(); }
    double Now() const { return engine.GetTime().time; }

    /// A copy of `item` lying at `position`.
    GameObject& Spawn(const platform::Template& item, const Vec3& position) {
        return platform::Instantiate(item, position, platform::IdentityQuat());
    }
    /// `count` raw items dropped beside the character, not yet in its reach.
    std::vector<GameObject*> SpawnItems(int count, const platform::Template& item) {
        std::vector<GameObject*> items;
        for (int i = 0; i < count; ++i)
            items.push_back(&Spawn(item, Vec3(1.0f + 0.4f * static_cast<float>(i % 5), 0.15f,
                                              1.0f + 0.4f * static_cast<float>(i / 5))));
        return items;
    }
    /// Reports `items` entering the magnet reach, as the physics step would.
    void EnterMagnet(const std::vector<GameObject*>& items) {
        for (GameObject* item : items) magnet->OnEnterEvent.Raise(*item);
    }
    /// Puts `count` items of `item` into the backpack and waits until they are inside.
    std::vector<GameObject*> FillBag(int count, const platform::Template& item) {
        std::vector<GameObject*> items = SpawnItems(count, item);
        EnterMagnet(items);
        StepSeconds(1.6);
        return items;
    }
    /// Puts `count` cubes of `cube` onto the stack and waits until they are in place.
    std::vector<GameObject*> FillStack(int count, const platform::Template& cube) {
        std::vector<GameObject*> cubes;
        for (int i = 0; i < count; ++i) {
            cubes.push_back(&Spawn(cube, Vec3(0.5f * static_cast<float>(i), 0.2f, 1.5f)));
            interaction->OnEnterEvent.Raise(*cubes.back());
        }
        StepSeconds(0.6);
        return cubes;
    }
    /// The character walks into the drop zone of `factory`.
    template <typename Factory>
    void Enter(Factory& factory) {
        factory.pl->OnEnterEvent.Raise(*character);
    }

    /// A refinery with its conveyor, input, drop zone, machine and sockets over the floor.
    RefineryComponent& AddRefinery(platform::Scene& scene, const RefinerySettings& settings = {}) {
        GameObject& object = scene.CreateObject("Refinery");
        object.Position(settings.position);
        auto& refinery = object.AddComponent<RefineryComponent>();
        refinery.MaxResources(settings.maxResources);
        refinery.requirement = settings.requirement;
        refinery.time = settings.time;
        refinery.product = {&rockCube, &woodCube};
        refinery.Input(&Point(object, "Input", Vec3(0.0f, 1.5f, 0.0f)));
        refinery.point1 = &Point(object, "Point1", Vec3(-1.0f, 1.0f, 0.0f));
        refinery.point2 = &Point(object, "Point2", Vec3(1.0f, 1.0f, 0.0f));
        refinery.mechanism = &object.CreateChild("Machine").AddComponent<platform::Animator>();
        refinery.pl = &object.CreateChild("Drop").AddComponent<TriggerListenerComponent>();
        refinery.sockets = Sockets(object, settings.sockets, settings.socketHeight);
        return refinery;
    }

    /// A squeezer with its press, display cube, burst, drop zone and sockets over the floor.
    SqueezerComponent& AddSqueezer(platform::Scene& scene, const SqueezerSettings& settings = {}) {
        GameObject& object = scene.CreateObject("Squeezer");
        object.Position(settings.position);
        auto& squeezer = object.AddComponent<SqueezerComponent>();
        squeezer.MaxResources(settings.maxResources);
        squeezer.requirement = settings.requirement;
        squeezer.outputCount = settings.outputCount;
        squeezer.time = settings.time;
        squeezer.coin = &coin;
        squeezer.Input(&Point(object, "Input", Vec3(0.0f, 1.5f, 0.0f)));
        squeezer.center = &Point(object, "Center", Vec3(0.0f, 0.1f, 0.0f));
        GameObject& display = Point(object, "TestCube", Vec3(0.0f, 0.1f, 0.0f));
        display.SetActive(false);
        squeezer.testCube = &display;
        squeezer.mechanism = &object.CreateChild("Press").AddComponent<platform::Animator>();
        squeezer.vfxMechanism =
            &object.CreateChild("Burst").AddComponent<platform::ParticleEffect>();
        squeezer.pl = &object.CreateChild("Drop").AddComponent<TriggerListenerComponent>();
        squeezer.sockets = Sockets(object, settings.sockets, settings.socketHeight);
        return squeezer;
    }

private:
    static GameObject& MakeItem(platform::Template& item, bool recycled, bool collectable,
                                ResourceType type, float size) {
        GameObject& root = item.Root();
        auto& body = root.AddComponent<platform::RigidBody>();
        root.AddComponent<platform::BoxCollider>().size = Vec3(size);
        auto& resource = root.AddComponent<Resource>();
        resource.rb = &body;
        resource.Recycled(recycled);
        resource.Collectable(collectable);
        resource.Type(type);
        return root;
    }

    static GameObject& Point(GameObject& parent, const char* name, const Vec3& local) {
        GameObject& point = parent.CreateChild(name);
        point.LocalPosition(local);
        return point;
    }

    static std::vector<Ref<GameObject>> Sockets(GameObject& parent, int count, float height) {
        std::vector<Ref<GameObject>> sockets;
        for (int i = 0; i < count; ++i)
            sockets.push_back(&Point(parent, ("Socket" + std::to_string(i)).c_str(),
                                     Vec3(-0.5f + 0.5f * static_cast<float>(i), height, 2.0f)));
        return sockets;
    }

    void AddCharacter(platform::Scene& scene) {
        character = &scene.CreateObject("Character");
        character->Tag("Player");
        rig = &character->AddComponent<PlayerComponent>();
        magnet = &character->CreateChild("Magnet").AddComponent<TriggerListenerComponent>();
        interaction =
            &character->CreateChild("Interaction").AddComponent<TriggerListenerComponent>();

        GameObject& bagObject = character->CreateChild("Backpack");
        bag = &bagObject.AddComponent<BagComponent>();
        bagTransform = &Point(bagObject, "Bag", Vec3(0.0f, 1.2f, -0.4f));
        bagCenter = &Point(*bagTransform, "Inside", Vec3(0.0f));
        bagUpPoint = &Point(bagObject, "Up", Vec3(0.0f, 2.2f, -0.4f));
        bag->bagTransform = bagTransform;
        bag->bagUpPoint = bagUpPoint;
        bag->bagCenterPoint = bagCenter;

        GameObject& stackObject = character->CreateChild("Stack");
        stack = &stackObject.AddComponent<PlayerStackComponent>();
        stackCenter = &Point(stackObject, "Center", Vec3(0.0f, 1.0f, 0.6f));
        stack->center = stackCenter;
        stack->offset = Vec3(0.0f, 0.4f, 0.0f);

        GameObject& effects = character->CreateChild("Effects");
        auto& vfx = effects.AddComponent<PlayerVFXComponent>();
        vfx.upgrade = &effects.CreateChild("Upgrade").AddComponent<platform::ParticleEffect>();
        vfx.stars = &effects.CreateChild("Stars").AddComponent<platform::ParticleEffect>();

        Field<Ref<TriggerListenerComponent>>(*rig, "magnetTriggerListener") = magnet;
        Field<Ref<TriggerListenerComponent>>(*rig, "interactionTriggerListener") = interaction;
        Field<Ref<BagComponent>>(*rig, "bag") = bag;
        Field<Ref<PlayerStackComponent>>(*rig, "stack") = stack;
        Field<Ref<PlayerVFXComponent>>(*rig, "vfxComponent") = &vfx;
    }
};

}  // namespace carrying_test
