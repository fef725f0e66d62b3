// Fixture for the progression systems: a game scene with the Bootstrap, the game screen and its
// upgrade menu, the game state with the player-loading, upgrade, world-loading and
// section-unlocking systems, the character's real rig and a small map built in code: worlds of a
// chosen number of segments, each segment three tiles and its blocking collider, the gates on the
// first tile, and a main hexagon per world.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/game_config.h"
#include "data/upgrade_config.h"
#include "data/zone_unlock_config.h"
#include "framework/extensions/reflection_extensions.h"
#include "framework/framework_fixture.h"
#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "framework/ui/ui_manager.h"
#include "game_screen.h"
#include "interface/game_ui.h"
#include "platform/analytics/analytics.h"
#include "platform/graphics/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/scene/assets.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/player_component.h"
#include "player/player_loading_system.h"
#include "player/player_vfx_component.h"
#include "player/trigger_listener_component.h"
#include "progression/gex_component.h"
#include "progression/sections_unlock_system.h"
#include "progression/segment_component.h"
#include "progression/unlock_gex_component.h"
#include "progression/upgrade_system.h"
#include "progression/world_component.h"
#include "progression/world_loading_system.h"
#include "progression/zone_entrance.h"

namespace progression_test {

using platform::GameObject;
using platform::Vec3;

/// The declared field `name` of `owner`, as a scene file would set it.
template <typename V>
V& Field(platform::Object& owner, std::string_view name) {
    return Vennor::ReflectionExtensions::FetchField<V>(owner, name);
}

/// One world of the map the fixture builds.
struct WorldShape {
    /// Number of segments; the last one is the bridge.
    int segments = 5;
    /// Gate prices: entry k (k >= 1) opens segment k.
    std::vector<std::int32_t> costs;
    /// Price of the bridge's new-world gate.
    std::int32_t newWorldUnlock = 150;
    /// Whether the bridge carries a new-world gate.
    bool newWorldGate = true;
};

/// The map and records the fixture starts from.
struct ProgressionOptions {
    std::vector<WorldShape> worlds{WorldShape{5, {0, 10, 13, 17, 22}, 150, true},
                                   WorldShape{6, {0, 40, 52, 67, 87, 113}, 300, false}};
    /// The record stored before the game starts.
    Vennor::PlayerData stored;
    /// Per line, the effect of each level; levels cost 10 each.
    std::vector<float> scanValues{1.0f, 1.2f, 1.4f, 1.6f};
    std::vector<float> costumeValues{15.0f, 20.0f, 26.0f, 33.0f};
    std::vector<float> storageValues{10.0f, 15.0f, 20.0f, 28.0f};
    /// Called with the scene after the game state is made, before the systems are added, so a
    /// test can put a system of its own first in the order of initialisation.
    std::function<void(platform::Scene&, GameObject& state)> early;
};

class ProgressionFixture : public framework_test::FrameworkFixture {
protected:
    /// Seconds after which every segment that rises has risen: three tiles.
    static constexpr double kRiseDone = 1.0;

    platform::PhysicsModule physics{engine};
    platform::RecordingAnalytics analytics;
    platform::AssetLibrary assets{PROSPECTOR_SOURCE_DIR "/content"};
    framework_test::LogCapture log;

    Vennor::GameConfig gameConfig;
    std::vector<std::unique_ptr<ZoneUnlockConfig>> zones;
    UpgradeConfig scanLine;
    UpgradeConfig costumeLine;
    UpgradeConfig storageLine;

    GameUI* screen = nullptr;
    PlayerComponent* rig = nullptr;
    UpgradeSystem* upgrades = nullptr;
    WorldLoadingSystem* map = nullptr;
    SectionsUnlockSystem* gates = nullptr;
    /// By world, then by segment.
    std::vector<std::vector<SegmentComponent*>> segments;
    std::vector<WorldComponent*> worlds;
    std::vector<GameObject*> mains;

    ProgressionFixture() {
        engine.Provide<platform::Analytics>(&analytics);
        engine.Provide<platform::AssetLibrary>(&assets);
    }
    ~ProgressionFixture() override {
        engine.LoadScene([](platform::Scene&) {});
    }

    /// Stores the record, builds the game and runs its start-up (the systems' OnInit).
    void BuildGame(const ProgressionOptions& options = {}) {
        Vennor::SaveExtension::Save(store, options.stored, Vennor::PlayerDataInstaller::saveKey);
        MakeConfigs(options);
        segments.clear();
        worlds.clear();
        mains.clear();
        Build([&](platform::Scene& scene) {
            GameObject& core = AddCore(scene, {Vennor::GameStateID::Game});
            Field<Vennor::GameConfig*>(*core.GetComponent<Vennor::Bootstrap>(), "config") =
                &gameConfig;
            scene.CreateObject("Screens").AddComponent<Vennor::UIManager>();
            AddScreen(scene);
            GameObject& state = AddState(scene, Vennor::GameStateID::Game);
            scene.CreateObject("Loading", &state).AddComponent<PlayerLoadingSystem>();
            if (options.early) options.early(scene, state);
            upgrades = &scene.CreateObject("Upgrades", &state).AddComponent<UpgradeSystem>();
            Field<UpgradeConfig*>(*upgrades, "scanner") = &scanLine;
            Field<UpgradeConfig*>(*upgrades, "costume") = &costumeLine;
            Field<UpgradeConfig*>(*upgrades, "storage") = &storageLine;
            map = &scene.CreateObject("Map", &state).AddComponent<WorldLoadingSystem>();
            gates = &scene.CreateObject("Gates", &state).AddComponent<SectionsUnlockSystem>();
            GameObject& floor = scene.CreateObject("Floor");
            floor.Position(Vec3(0.0f, -0.5f, 0.0f));
            floor.AddComponent<platform::BoxCollider>().size = Vec3(400.0f, 1.0f, 400.0f);
            for (std::size_t w = 0; w < options.worlds.size(); ++w)
                AddWorld(scene, static_cast<int>(w), options.worlds[w]);
            for (WorldComponent* world : worlds) map->worlds.emplace_back(world);
            GameObject& character =
                platform::Instantiate(assets.Load<platform::Template>("templates/player_rig.json"),
                                      Vec3(50.0f, 1.02f, -30.0f), platform::IdentityQuat());
            rig = character.GetComponent<PlayerComponent>();
            // The rig's full-bag indicator is the screen's, as in the level.
            if (GameObject* full = scene.Find("Canvas/GameUI/Panel/BagFull"))
                rig->VfxComponent()->bagIsFull = full->GetComponent<platform::Image>();
        });
    }

    Vennor::GameData& Game() { return *Boot().GameData(); }
    Vennor::PlayerData& Player() { return *Boot().PlayerData(); }
    /// The record as it is stored now.
    std::unique_ptr<Vennor::PlayerData> Stored() {
        return Vennor::SaveExtension::Load(store, Vennor::PlayerDataInstaller::saveKey,
                                           std::make_unique<Vennor::PlayerData>());
    }

    /// The ordinary gate of segment `s` of world `w` (null when it has none).
    UnlockGexComponent* Gate(int w, int s) { return segments[w][s]->unlock.Get(); }
    /// The new-world gate of the bridge of world `w` (null when it has none).
    UnlockGexComponent* WorldGate(int w) { return segments[w].back()->newWorldUnlock.Get(); }
    /// Whether a gate has been hidden (its own switch off).
    static bool Hidden(const UnlockGexComponent* gate) { return !gate->Owner().ActiveSelf(); }

    /// The character walks into `obj`, as the interaction volume reports it.
    void Touch(GameObject& obj) { rig->InteractionTriggerListener()->OnEnterEvent.Raise(obj); }
    /// The character's zone volume meets `obj`, and leaves it.
    void EnterZone(GameObject& obj) { rig->ZoneTriggerListener()->OnEnterEvent.Raise(obj); }
    void ExitZone(GameObject& obj) { rig->ZoneTriggerListener()->OnExitEvent.Raise(obj); }

    /// Lines logged as warnings.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> found;
        for (const std::string& line : log.Lines())
            if (line.starts_with("warning")) found.push_back(line);
        return found;
    }
    /// How many of the design events sent so far are `name`.
    int Events(std::string_view name) const {
        int count = 0;
        for (const std::string& event : analytics.Events()) count += event == name;
        return count;
    }

private:
    static void SetLine(UpgradeConfig& line, const std::vector<float>& values) {
        std::vector<MultiValue> levels;
        for (std::size_t i = 0; i < values.size(); ++i)
            levels.push_back({i == 0 ? 0 : 10, values[i]});
        Field<std::vector<MultiValue>>(line, "values") = levels;
    }

    void MakeConfigs(const ProgressionOptions& options) {
        SetLine(scanLine, options.scanValues);
        SetLine(costumeLine, options.costumeValues);
        SetLine(storageLine, options.storageValues);
        zones.clear();
        std::vector<ZoneUnlockConfig*> entries;
        for (const WorldShape& shape : options.worlds) {
            auto zone = std::make_unique<ZoneUnlockConfig>();
            Field<std::vector<std::int32_t>>(*zone, "costs") = shape.costs;
            Field<std::int32_t>(*zone, "newWorldUnlock") = shape.newWorldUnlock;
            Field<std::int32_t>(*zone, "bridge") = shape.segments - 1;
            entries.push_back(zone.get());
            zones.push_back(std::move(zone));
        }
        Field<std::vector<ZoneUnlockConfig*>>(gameConfig, "config") = entries;
    }

    void AddScreen(platform::Scene& scene) {
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        screen = &screen_test::AddGameScreen(canvas);
    }

    /// A gate named `name` on `tile`: its price text and its trigger volume.
    static UnlockGexComponent& AddGate(GameObject& tile, const std::string& name,
                                       std::int32_t price) {
        GameObject& object = tile.CreateChild(name);
        object.LocalPosition(Vec3(0.5f, 0.0f, 0.0f));
        auto& gate = object.AddComponent<UnlockGexComponent>();
        GameObject& label = object.CreateChild("Price");
        auto& text = label.AddComponent<platform::Text>();
        text.text = std::to_string(price);
        gate.text = &text;
        Field<std::int32_t>(gate, "cost") = price;
        auto& volume = object.AddComponent<platform::BoxCollider>();
        volume.isTrigger = true;
        volume.size = Vec3(1.0f, 2.0f, 1.0f);
        return gate;
    }

    void AddWorld(platform::Scene& scene, int w, const WorldShape& shape) {
        GameObject& root = scene.CreateObject("World" + std::to_string(w));
        auto& world = root.AddComponent<WorldComponent>();
        GameObject& main = root.CreateChild("Main");
        main.Position(Vec3(-10.0f, 0.0f, 30.0f * static_cast<float>(w)));
        mains.push_back(&main);
        segments.emplace_back();
        std::vector<platform::Ref<SegmentComponent>> list;
        for (int s = 0; s < shape.segments; ++s) {
            GameObject& object = root.CreateChild("Segment" + std::to_string(s));
            auto& segment = object.AddComponent<SegmentComponent>();
            for (int t = 0; t < 3; ++t) {
                GameObject& tile = object.CreateChild("Tile" + std::to_string(t));
                tile.Position(Vec3(10.0f * static_cast<float>(s) + static_cast<float>(t), 0.0f,
                                   30.0f * static_cast<float>(w)));
                GameObject& fx = tile.CreateChild("RiseFX");
                fx.SetActive(false);
                auto& effect = fx.AddComponent<platform::ParticleEffect>();
                effect.burstCount = 3;
                effect.rate = 0.0f;
                effect.looping = false;
                effect.duration = 0.1f;
                effect.lifetime = 0.3f;
                effect.disableWhenDone = true;
                Field<platform::Ref<platform::ParticleEffect>>(tile.AddComponent<GexComponent>(),
                                                               "EndFX") = &effect;
            }
            GameObject& blocker = object.CreateChild("Void");
            blocker.Position(
                Vec3(10.0f * static_cast<float>(s), 1.0f, 30.0f * static_cast<float>(w)));
            blocker.AddComponent<platform::BoxCollider>().size = Vec3(3.0f, 2.0f, 3.0f);
            segment.voidCollider = &blocker;
            const bool bridge = s == shape.segments - 1;
            GameObject& first = *object.Child(0);
            if (!bridge) segment.unlock = &AddGate(first, "Gate", 999);
            if (bridge && shape.newWorldGate)
                segment.newWorldUnlock = &AddGate(first, "WorldGate", 999);
            if (bridge) Field<bool>(segment, "last") = true;
            segments.back().push_back(&segment);
            list.emplace_back(&segment);
        }
        Field<std::vector<platform::Ref<SegmentComponent>>>(world, "segments") = list;
        Field<platform::Ref<GameObject>>(world, "mainGex") = &main;
        worlds.push_back(&world);
    }
};

}  // namespace progression_test
