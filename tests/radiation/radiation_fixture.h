// Fixture for the radiation tests: the progression fixture's game (the Bootstrap, the game screen,
// the character's real rig, a map of two worlds with their main hexagons) with the systems the
// death sequence calls, the radiation and safe-zone systems and a main camera, and volumes built
// in code that the tests report to the rig's zone listener by hand.
#pragma once

#include <string>
#include <vector>

#include "carrying/player_bag_system.h"
#include "platform/graphics/camera.h"
#include "player/player_animator.h"
#include "player/player_model_contoller.h"
#include "player/scanner_component.h"
#include "progression/progression_fixture.h"
#include "radiation/radiation_system.h"
#include "radiation/save_zone_system.h"

namespace radiation_test {

using platform::GameObject;
using platform::Vec3;
using progression_test::Field;

class RadiationFixture : public progression_test::ProgressionFixture {
protected:
    /// The tags the fixture gives the radiation and safe-zone systems.
    static constexpr const char* kMainTag = "MainZone";
    static constexpr const char* kSafeTag = "SafeZone";

    RadiationSystem* radiation = nullptr;
    SaveZoneSystem* safeZones = nullptr;
    PlayerBagSystem* carrying = nullptr;
    PlayerAnimator* animation = nullptr;
    platform::Camera* camera = nullptr;

    /// Builds the game with `rates` per world and runs its start-up and the player-loading step.
    void BuildDanger(std::vector<float> rates = {1.0f, 2.0f},
                     progression_test::ProgressionOptions options = {}) {
        options.early = [this, rates](platform::Scene& scene, GameObject& state) {
            animation = &scene.CreateObject("Animation", &state).AddComponent<PlayerAnimator>();
            carrying = &scene.CreateObject("Carrying", &state).AddComponent<PlayerBagSystem>();
            radiation = &scene.CreateObject("Radiation", &state).AddComponent<RadiationSystem>();
            radiation->radiationLevel = rates;
            radiation->mainTag = kMainTag;
            radiation->saveTag = kSafeTag;
            GameObject& view = scene.CreateObject("Main Camera");
            view.Position(Vec3(0.0f, 9.0f, -7.0f));
            camera = &view.AddComponent<platform::Camera>();
            radiation->mainCamera = camera;
            safeZones = &scene.CreateObject("SafeZones", &state).AddComponent<SaveZoneSystem>();
            safeZones->saveZoneTag = kSafeTag;
        };
        options.stored.firstLaunce = false;
        BuildGame(options);
        StepSeconds(0.2);
    }

    /// A volume tagged `tag` at the origin; with `world` >= 0 it is also that world's entrance.
    GameObject& Volume(const std::string& name, const std::string& tag, int world = -1) {
        GameObject& object = GetScene().CreateObject(name);
        object.Tag(tag);
        if (world >= 0) Field<std::int32_t>(object.AddComponent<ZoneEntrance>(), "ZoneID") = world;
        return object;
    }

    /// Steps out of a safe area: enters and leaves a main-zone volume.
    void GoOutside() {
        GameObject& area = Volume("Start", kMainTag);
        EnterZone(area);
        ExitZone(area);
    }

    /// Whether the scanner's beam and volume are on.
    bool ScannerOn() const {
        const ScannerComponent& scanner = *rig->Scanner();
        return scanner.vfx->ActiveSelf() && scanner.trigger->ActiveSelf();
    }
    /// Whether the scanner and the pickaxe models are shown in the hand.
    bool ScannerInHand() const { return rig->Model()->scanner->ActiveSelf(); }
    bool PickaxeInHand() const { return rig->Model()->pickaxe->ActiveSelf(); }

    /// Lines logged as errors.
    std::vector<std::string> Errors() const {
        std::vector<std::string> found;
        for (const std::string& line : log.Lines())
            if (line.starts_with("error")) found.push_back(line);
        return found;
    }
    double Now() const { return engine.GetTime().realTime; }
};

}  // namespace radiation_test
