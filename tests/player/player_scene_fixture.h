// Fixture for the character's systems: a whole game scene in one call (Bootstrap, installers,
// screen registry, the game screen with its joystick, the game state with the four player
// systems, a floor and the character's rig), with physics, input and a recording analytics sink.
#pragma once

#include <functional>
#include <string>

#include "framework/extensions/reflection_extensions.h"
#include "framework/framework_fixture.h"
#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"
#include "platform/analytics/analytics.h"
#include "platform/graphics/animator.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "player/player_animator.h"
#include "player/player_component.h"
#include "player/player_input.h"
#include "player/player_loading_system.h"
#include "player/player_movement.h"

/// Sets the declared field `name` of `owner` to `value`, as a scene file would.
template <typename T>
void SetReference(platform::Object& owner, std::string_view name, T* value) {
    Vennor::ReflectionExtensions::FetchField<platform::Ref<T>>(owner, name) = value;
}

/// What a test may change in the scene before it is built.
struct PlayerSceneOptions {
    /// A floor under the character; without it the character is in the air.
    bool floor = true;
    /// The tag the character's object bears.
    std::string characterTag = "Player";
    /// Whether the character's object carries its rig.
    bool rig = true;
    /// Whether the game screen's joystick reference is set.
    bool joystickSet = true;
    /// Height of the character's origin; the capsule's bottom is one unit below, so 1.02 rests
    /// it on the floor at the controller's skin width.
    float height = 1.02f;
};

class PlayerSceneFixture : public framework_test::FrameworkFixture {
protected:
    /// Press point of the joystick in screen pixels (inside its lower-half zone).
    static inline const platform::Vec2 kPress{300.0f, 200.0f};
    /// Joystick drag distance for full deflection, in screen pixels.
    static constexpr float kRadius = 90.0f;

    platform::PhysicsModule physics{engine};
    platform::Input input{engine};
    platform::RecordingAnalytics analytics;

    platform::GameObject* character = nullptr;
    platform::CharacterController* controller = nullptr;
    platform::Animator* animator = nullptr;
    platform::Joystick* joystick = nullptr;
    GameUI* screen = nullptr;

    PlayerSceneFixture() { engine.Provide<platform::Analytics>(&analytics); }

    /// Builds the game scene; start-up runs at once, so the systems' OnInit has run on return.
    void BuildGame(const PlayerSceneOptions& options = {}) {
        Build([&](platform::Scene& scene) {
            AddCore(scene, {Vennor::GameStateID::Game});
            scene.CreateObject("Screens").AddComponent<Vennor::UIManager>();
            AddScreen(scene, options);
            platform::GameObject& state = AddState(scene, Vennor::GameStateID::Game);
            scene.CreateObject("Loading", &state).AddComponent<PlayerLoadingSystem>();
            scene.CreateObject("Input", &state).AddComponent<PlayerInput>();
            scene.CreateObject("Movement", &state).AddComponent<PlayerMovement>();
            scene.CreateObject("Animator", &state).AddComponent<PlayerAnimator>();
            if (options.floor) {
                platform::GameObject& floor = scene.CreateObject("Floor");
                floor.Position(platform::Vec3(0.0f, -0.5f, 0.0f));
                floor.AddComponent<platform::BoxCollider>().size =
                    platform::Vec3(200.0f, 1.0f, 200.0f);
            }
            AddCharacter(scene, options);
        });
    }

    /// Builds the game scene and runs the first frame, after which the per-frame pipelines
    /// are filled and every later frame moves the character.
    void BuildAndSettle(const PlayerSceneOptions& options = {}) {
        BuildGame(options);
        Step();
    }

    Vennor::GameData& Game() { return *Boot().GameData(); }
    Vennor::PlayerData& Player() { return *Boot().PlayerData(); }

    /// Holds the joystick deflected by `deflection` (1 = full radius) in screen directions.
    void Hold(const platform::Vec2& deflection) {
        input.PointerUp();
        input.PointerDown(kPress);
        input.PointerMove(kPress + deflection * kRadius);
    }
    /// Lets the joystick go.
    void Release() { input.PointerUp(); }

private:
    void AddScreen(platform::Scene& scene, const PlayerSceneOptions& options) {
        platform::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        platform::GameObject& screenObject = canvas.CreateChild("GameUI");
        screenObject.AddComponent<platform::RectTransform>().Stretch();
        platform::GameObject& panel = screenObject.CreateChild("Panel");
        panel.AddComponent<platform::RectTransform>().Stretch();
        screen = &screenObject.AddComponent<GameUI>();
        screen->shouldOpenWithState = true;
        screen->statesToOpenWith = {Vennor::GameStateID::Game};

        platform::GameObject& zone = panel.CreateChild("Joystick");
        auto& zoneRect = zone.AddComponent<platform::RectTransform>();
        zoneRect.anchorMin = platform::Vec2(0.0f, 0.0f);
        zoneRect.anchorMax = platform::Vec2(1.0f, 0.5f);
        zoneRect.sizeDelta = platform::Vec2(0.0f);
        joystick = &zone.AddComponent<platform::Joystick>();
        joystick->radius = kRadius;
        joystick->deadZone = 0.1f;
        if (options.joystickSet) SetReference(*screen, "joystick", joystick);
    }

    void AddCharacter(platform::Scene& scene, const PlayerSceneOptions& options) {
        character = &scene.CreateObject("Character");
        character->Tag(options.characterTag);
        character->Position(platform::Vec3(0.0f, options.height, 0.0f));
        controller = &character->AddComponent<platform::CharacterController>();
        animator = &character->AddComponent<platform::Animator>();
        if (!options.rig) return;
        auto& rig = character->AddComponent<PlayerComponent>();
        SetReference(rig, "characterController", controller);
        SetReference(rig, "characterAnimator", animator);
    }
};
