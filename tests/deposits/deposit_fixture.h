// Fixture for the deposit tests: a game scene with the Bootstrap, the game state holding the
// player-loading, scanning and mining systems, a character rig whose trigger listeners the
// tests raise by hand, deposits built in code and a loose-resource template.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "deposits/resource.h"
#include "deposits/resource_component.h"
#include "deposits/resource_fragment_component.h"
#include "deposits/rock_mining_system.h"
#include "deposits/rock_scaning_system.h"
#include "framework/extensions/reflection_extensions.h"
#include "framework/framework_fixture.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/particle_effect.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/template.h"
#include "player/player_component.h"
#include "player/player_loading_system.h"
#include "player/player_model_contoller.h"
#include "player/player_vfx_component.h"
#include "player/trigger_listener_component.h"

namespace deposit_test {

using Source::Scripts::Components::ResourceType;

/// The declared field `name` of `owner`, as a scene file would set it.
template <typename V>
V& Field(platform::Object& owner, std::string_view name) {
    return Vennor::ReflectionExtensions::FetchField<V>(owner, name);
}

/// The fragment list `name` of `deposit`, as a scene file would set it.
inline std::vector<platform::Ref<ResourceFragmentComponent>>& Fragments(ResourceComponent& deposit,
                                                                        std::string_view name) {
    return Field<std::vector<platform::Ref<ResourceFragmentComponent>>>(deposit, name);
}

/// One fragment of a deposit built in code.
struct FragmentSettings {
    /// Number of segment objects.
    int segments = 4;
    /// Whether the breaking strike throws through this fragment.
    bool isRad = false;
};

/// A deposit built in code.
struct DepositSettings {
    std::string name = "Deposit";
    bool isRadiation = true;
    bool isTutorial = false;
    std::int32_t resourceCount = 10;
    ResourceType type = ResourceType::Rock;
    /// The tag it is placed with (a spawn replaces it unless the deposit is a tutorial one).
    std::string tag = "Untagged";
    platform::Vec3 position{3.0f, 0.0f, 0.0f};
    platform::Vec3 scale{1.0f};
    float radius = 1.5f;
    platform::Vec2 decalMove{1.2f, 0.1f};
    std::vector<FragmentSettings> simpleRocks{{4, false}, {4, false}};
    std::vector<FragmentSettings> radiationRocks{{4, true}, {3, false}};
    /// Whether the placed object is active (the tutorial deposit waits inactive).
    bool active = true;
};

/// The parts a deposit built in code was given, as the test that built it holds them.
struct DepositParts {
    platform::CapsuleCollider* collider = nullptr;
    platform::ParticleEffect* vfx = nullptr;
    platform::GameObject* decal = nullptr;
    std::vector<ResourceFragmentComponent*> simpleRocks;
    std::vector<ResourceFragmentComponent*> radiationRocks;
};

class DepositFixture : public framework_test::FrameworkFixture {
protected:
    /// Radii of the character's scanner and interaction volumes.
    static constexpr float kScanReach = 2.5f;
    static constexpr float kInteractionReach = 1.8f;

    platform::CountingHaptics haptics;
    /// The loose resource deposits throw: a Resource with its body and box.
    platform::Template ore{"Ore"};

    platform::GameObject* character = nullptr;
    PlayerComponent* rig = nullptr;
    TriggerListenerComponent* scanListener = nullptr;
    TriggerListenerComponent* interaction = nullptr;
    PlayerModelContoller* model = nullptr;
    PlayerVFXComponent* vfx = nullptr;
    platform::Animator* animator = nullptr;
    RockScaningSystem* scanning = nullptr;
    RockMiningSystem* mining = nullptr;

    DepositFixture() {
        engine.Provide<platform::Haptics>(&haptics);
        platform::GameObject& root = ore.Root();
        auto& body = root.AddComponent<platform::RigidBody>();
        root.AddComponent<platform::BoxCollider>().size = platform::Vec3(0.3f);
        root.AddComponent<Resource>().rb = &body;
    }

    /// Builds the game scene with what `deposits` adds; start-up runs at once, so the systems
    /// have initialised on return. The run counts as a later launch with the tutorial done, so
    /// nothing resets the player record a moment later.
    void BuildGame(const std::function<void(platform::Scene&)>& deposits) {
        Build([&](platform::Scene& scene) {
            AddCore(scene, {Vennor::GameStateID::Game});
            platform::GameObject& state = AddState(scene, Vennor::GameStateID::Game);
            scene.CreateObject("Loading", &state).AddComponent<PlayerLoadingSystem>();
            scanning = &scene.CreateObject("Scanning", &state).AddComponent<RockScaningSystem>();
            scanning->tutorTag = "Tutorial";
            mining = &scene.CreateObject("Mining", &state).AddComponent<RockMiningSystem>();
            AddCharacter(scene);
            deposits(scene);
        });
        Player().firstLaunce = false;
        Player().tutorialCompleted = true;
        // Effects are held back for the first real second of the rig's life; tests strike sooner.
        vfx->block = false;
    }

    /// Adds a deposit as `settings` describes, with its decal, fragments, collider and effect.
    ResourceComponent& AddDeposit(platform::Scene& scene, const DepositSettings& settings) {
        platform::GameObject& object = scene.CreateObject(settings.name);
        object.Tag(settings.tag);
        object.Position(settings.position);
        object.LocalScale(settings.scale);
        object.SetActive(settings.active);
        auto& capsule = object.AddComponent<platform::CapsuleCollider>();
        auto& effect = object.AddComponent<platform::ParticleEffect>();
        auto& deposit = object.AddComponent<ResourceComponent>();
        platform::GameObject& decal = object.CreateChild("Decal");
        decal.SetActive(false);
        deposit.Type = settings.type;
        Field<bool>(deposit, "isRadiation") = settings.isRadiation;
        Field<bool>(deposit, "isTutorial") = settings.isTutorial;
        Field<std::int32_t>(deposit, "resourceCount") = settings.resourceCount;
        Field<float>(deposit, "radius") = settings.radius;
        Field<platform::Vec2>(deposit, "decalMove") = settings.decalMove;
        Field<platform::Ref<platform::CapsuleCollider>>(deposit, "collider") = &capsule;
        Field<platform::Ref<platform::ParticleEffect>>(deposit, "vfx") = &effect;
        Field<platform::Ref<platform::GameObject>>(deposit, "decal") = &decal;
        Field<platform::Template*>(deposit, "radiationFragment") = &ore;
        DepositParts& parts = parts_[&deposit];
        parts = {&capsule, &effect, &decal, AddFragments(object, "Simple", settings.simpleRocks),
                 AddFragments(object, "Radiation", settings.radiationRocks)};
        Fragments(deposit, "simpleRocks")
            .assign(parts.simpleRocks.begin(), parts.simpleRocks.end());
        Fragments(deposit, "radiationRocks")
            .assign(parts.radiationRocks.begin(), parts.radiationRocks.end());
        return deposit;
    }

    /// The parts AddDeposit gave `deposit`.
    const DepositParts& Parts(const ResourceComponent& deposit) const {
        return parts_.at(&deposit);
    }

    Vennor::GameData& Game() { return *Boot().GameData(); }
    Vennor::PlayerData& Player() { return *Boot().PlayerData(); }

    /// Loose resources in the scene.
    std::size_t Thrown() { return GetScene().FindAll<Resource>().size(); }

    /// Strikes `deposit` directly and returns how many resources that strike threw.
    std::size_t Strike(ResourceComponent& deposit) {
        const std::size_t before = Thrown();
        deposit.Mine();
        return Thrown() - before;
    }

    /// Runs frames for `seconds`, reporting `inside` as staying in the interaction volume before
    /// each frame, as the physics step does.
    void StepWithStay(double seconds, platform::GameObject& inside) {
        const double end = engine.GetTime().time + seconds - kFrame * 0.5;
        do {
            interaction->OnStayEvent.Raise(inside);
            Step();
        } while (engine.GetTime().time < end);
    }

private:
    std::map<const ResourceComponent*, DepositParts> parts_;

    std::vector<ResourceFragmentComponent*> AddFragments(
        platform::GameObject& deposit, const char* group,
        const std::vector<FragmentSettings>& specs) {
        platform::GameObject& holder = deposit.CreateChild(group);
        std::vector<ResourceFragmentComponent*> result;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            platform::GameObject& object = holder.CreateChild("Fragment" + std::to_string(i));
            auto& fragment = object.AddComponent<ResourceFragmentComponent>();
            fragment.isRad = specs[i].isRad;
            for (int s = 0; s < specs[i].segments; ++s)
                fragment.segments.push_back(&object.CreateChild("Segment" + std::to_string(s)));
            result.push_back(&fragment);
        }
        return result;
    }

    /// A trigger sphere of `radius` on a new child of the character, with its listener.
    TriggerListenerComponent& AddVolume(const char* name, float radius) {
        platform::GameObject& volume = character->CreateChild(name);
        auto& sphere = volume.AddComponent<platform::SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = radius;
        return volume.AddComponent<TriggerListenerComponent>();
    }

    /// The character at the origin. Its controller and trigger volumes take part only in tests
    /// that run a physics world; the others raise the listeners' reports by hand.
    void AddCharacter(platform::Scene& scene) {
        character = &scene.CreateObject("Character");
        character->Tag("Player");
        rig = &character->AddComponent<PlayerComponent>();
        auto& controller = character->AddComponent<platform::CharacterController>();
        animator = &character->AddComponent<platform::Animator>();
        scanListener = &AddVolume("Scan", kScanReach);
        interaction = &AddVolume("Interaction", kInteractionReach);
        platform::GameObject& modelObject = character->CreateChild("Model");
        model = &modelObject.AddComponent<PlayerModelContoller>();
        model->scanner = &modelObject.CreateChild("Scanner");
        model->pickaxe = &modelObject.CreateChild("Pickaxe");
        platform::GameObject& effects = character->CreateChild("Effects");
        vfx = &effects.AddComponent<PlayerVFXComponent>();
        vfx->mining = &effects.CreateChild("Mining").AddComponent<platform::ParticleEffect>();
        vfx->cutting = &effects.CreateChild("Cutting").AddComponent<platform::ParticleEffect>();
        Field<platform::Ref<platform::CharacterController>>(*rig, "characterController") =
            &controller;
        Field<platform::Ref<platform::Animator>>(*rig, "characterAnimator") = animator;
        Field<platform::Ref<TriggerListenerComponent>>(*rig, "scanListener") = scanListener;
        Field<platform::Ref<TriggerListenerComponent>>(*rig, "interactionTriggerListener") =
            interaction;
        Field<platform::Ref<PlayerModelContoller>>(*rig, "model") = model;
        Field<platform::Ref<PlayerVFXComponent>>(*rig, "vfxComponent") = vfx;
    }
};

}  // namespace deposit_test
