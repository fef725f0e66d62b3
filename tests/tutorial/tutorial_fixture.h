// Fixture for the tutorial: the progression game (Bootstrap, game screen, player loading,
// upgrades, map and gates) with the tutorial system initialised right after the player-loading
// system, the arrow, the tutorial deposit, a refinery and a squeezer from the content's
// templates, and the upgrade area, a safe area and a world entrance for the zone volume. The
// notifications that move the tutorial on are raised directly, as their parts would raise them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "carrying/money_component.h"
#include "carrying/refinery_component.h"
#include "carrying/squeezer_component.h"
#include "deposits/resource.h"
#include "deposits/resource_component.h"
#include "player/arrow_component.h"
#include "progression/progression_fixture.h"
#include "radiation/radiation_system.h"
#include "tutorial/tutorial_system.h"

namespace tutorial_test {

using platform::GameObject;
using platform::Vec3;

class TutorialFixture : public progression_test::ProgressionFixture {
protected:
    TutorialSystem* tutorial = nullptr;
    /// Registered but in no game state: the tests raise its deaths themselves.
    RadiationSystem* radiation = nullptr;
    ArrowComponent* arrow = nullptr;
    ResourceComponent* deposit = nullptr;
    RefineryComponent* refinery = nullptr;
    SqueezerComponent* squeezer = nullptr;
    GameObject* upgradeArea = nullptr;
    GameObject* safeArea = nullptr;
    GameObject* entrance = nullptr;
    GameObject* firstGateSpot = nullptr;

    /// Builds the game from the record `record` leaves stored, and runs its start-up and the
    /// player-loading system's delayed step.
    void BuildTutorial(const std::function<void(Vennor::PlayerData&)>& record = {}) {
        progression_test::ProgressionOptions options;
        if (record) record(options.stored);
        options.early = [this](platform::Scene& scene, GameObject& state) {
            AddParts(scene);
            tutorial = &scene.CreateObject("Tutorial", &state).AddComponent<TutorialSystem>();
            tutorial->tutorialArrow = arrow;
            tutorial->tutorialResource = deposit;
            tutorial->refinery = refinery;
            tutorial->squeezer = squeezer;
            tutorial->upgradePoint = upgradeArea;
            tutorial->pointOpeningZone = firstGateSpot;
        };
        BuildGame(options);
        StepSeconds(0.2);
    }

    /// The design events sent so far that belong to the tutorial.
    std::vector<std::string> TutorialEvents() const {
        std::vector<std::string> found;
        for (const std::string& event : analytics.Events())
            if (event.starts_with("tutorial_")) found.push_back(event);
        return found;
    }

    /// A copy of the content's template `file` at `at`.
    GameObject& Spawn(const std::string& file, const Vec3& at = Vec3(0.0f)) {
        return platform::Instantiate(assets.Load<platform::Template>(file), at,
                                     platform::IdentityQuat());
    }
    /// A loose resource, a cube and a coin, as the deposit, the refinery and the squeezer make
    /// them.
    Resource& NewResource() {
        return *Spawn("templates/resource_rock.json", Vec3(2, 0.5f, 2)).GetComponent<Resource>();
    }
    Resource& NewCube() {
        return *Spawn("templates/cube_rock.json", Vec3(-3, 0.5f, 1)).GetComponent<Resource>();
    }
    MoneyComponent& NewCoin() {
        return *Spawn("templates/coin.json", Vec3(3, 0.5f, 1)).GetComponent<MoneyComponent>();
    }

    // The steps as the game raises them -----------------------------------------------------------

    void Scan() { deposit->OnResourceScan.Raise(); }
    /// The deposit throws its last resource.
    Resource& Break() {
        Resource& resource = NewResource();
        deposit->OnResourceDestroy.Raise(resource);
        return resource;
    }
    /// The refinery makes a cube.
    Resource& Refine() {
        Resource& cube = NewCube();
        refinery->OnRefine.Raise(cube);
        return cube;
    }
    /// The squeezer presses a coin.
    MoneyComponent& Squeeze() {
        MoneyComponent& coin = NewCoin();
        squeezer->OnSqueeze.Raise(coin);
        return coin;
    }
    /// Every step up to and with the coin collected; the arrow then leads to the upgrade area.
    void PlayToUpgradeStep() {
        Scan();
        Break().PickUp();
        Refine().PickUp();
        Squeeze().Collect();
    }
    /// The menu's purchase of the first storage level: pays, raises the level, applies it.
    void BuyStorage() {
        const std::int32_t price = storageLine.Values()[1].cost;
        Player().Money(Player().Money() - price);
        Player().StorageLevel(Player().StorageLevel() + 1);
        upgrades->StatsUpdate();
    }

    /// The arrow as a step leaves it: whom it hovers over and what it points at.
    GameObject* Follows() const { return arrow->followTarget.Get(); }
    GameObject* LooksAt() const { return arrow->lookAtTarget.Get(); }

private:
    void AddParts(platform::Scene& scene) {
        GameObject& arrowObject = scene.CreateObject("Arrow");
        arrowObject.SetActive(false);
        arrow = &arrowObject.AddComponent<ArrowComponent>();
        radiation = &scene.CreateObject("Radiation").AddComponent<RadiationSystem>();
        GameObject& depositObject = Spawn("templates/deposit_radioactive.json", Vec3(1, 0, 4));
        depositObject.Tag("Tutorial");
        deposit = depositObject.GetComponent<ResourceComponent>();
        refinery =
            Spawn("templates/refinery.json", Vec3(-4, 0, 1)).GetComponent<RefineryComponent>();
        squeezer =
            Spawn("templates/squeezer.json", Vec3(4, 0, 1)).GetComponent<SqueezerComponent>();
        upgradeArea = &scene.CreateObject("UpgradeArea");
        upgradeArea->Tag(std::string(UpgradeSystem::kUpgradeTag));
        upgradeArea->Position(Vec3(4, 0, -3));
        safeArea = &scene.CreateObject("SafeArea");
        safeArea->Tag("SaveZone");
        entrance = &scene.CreateObject("Entrance");
        entrance->AddComponent<ZoneEntrance>();
        firstGateSpot = &scene.CreateObject("FirstGateSpot");
        firstGateSpot->Position(Vec3(5, 0, 9));
    }
};

}  // namespace tutorial_test
