// The danger on the real level: the safe areas as the map draws them, and a character that
// walks out of its world's safe area with a load and stands still until it dies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/level_fixture.h"
#include "data/player_data.h"
#include "deposits/resource.h"
#include "platform/physics/collider.h"
#include "platform/scene/template.h"
#include "player/scanner_component.h"
#include "progression/world_loading_system.h"
#include "radiation/radiation_system.h"
#include "radiation/save_zone_system.h"

namespace {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

class RadiationContentTest : public content_test::LevelFixture {
protected:
    void SetUp() override { LoadLevelPastTheTutorial(); }

    Vennor::GameData& Game() { return *Vennor::Bootstrap::Instance()->GameData(); }
    Vennor::PlayerData& Player() { return *Vennor::Bootstrap::Instance()->PlayerData(); }
    RadiationSystem& Radiation() {
        return Vennor::Bootstrap::Instance()->GetSystem<RadiationSystem>();
    }
    const WorldLoadingSystem& Map() {
        return Vennor::Bootstrap::Instance()->GetSystem<WorldLoadingSystem>();
    }
    Vec3 MainOf(int world) { return Map().worlds[world]->MainGex()->Position(); }
    double Now() const { return engine.GetTime().realTime; }
    static float Flat(const Vec3& a, const Vec3& b) {
        return glm::length(Vec2(a.x - b.x, a.z - b.z));
    }
};

TEST_F(RadiationContentTest, EachWorldsSafeAreaHoldsItsMainHexagonAndMachines) {
    RadiationSystem& radiation = Radiation();
    ASSERT_EQ(radiation.radiationLevel.size(), 2u);
    EXPECT_GE(radiation.radiationLevel[1], 1.5f * radiation.radiationLevel[0])
        << "world 1 is clearly more dangerous";
    const SaveZoneSystem& safeZones = Vennor::Bootstrap::Instance()->GetSystem<SaveZoneSystem>();
    EXPECT_EQ(safeZones.saveZoneTag, radiation.saveTag);
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        int main = 0;
        int safe = 0;
        for (const auto* volume : GetScene().FindAll<platform::HexPrismCollider>()) {
            if (!volume->isTrigger || Flat(volume->Owner().Position(), MainOf(w)) > 0.01f) continue;
            main += volume->Owner().CompareTag(radiation.mainTag);
            safe += volume->Owner().CompareTag(radiation.saveTag);
        }
        EXPECT_EQ(main, 1);
        EXPECT_EQ(safe, 1);
    }
    // The character starts inside, holding the scanner switched off.
    EXPECT_TRUE(Game().inSaveZone);
    EXPECT_EQ(Game().Radiation(), 0.0f);
    EXPECT_FALSE(Rig().Scanner()->trigger->ActiveSelf());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(RadiationContentTest, StandingOutsideUntilDeathDropsTheLoadThereAndRespawnsAtTheStart) {
    RadiationSystem& radiation = Radiation();
    double death = -1.0;
    Vec3 fell{0.0f};
    Keep(radiation.OnDie.Add([&] {
        death = Now();
        fell = Character().Position();
    }));
    // A load of ten resources picked up beside the start.
    const auto& ore = assets.Load<platform::Template>("templates/resource_rock.json");
    std::vector<GameObject*> items;
    for (int i = 0; i < 10; ++i)
        items.push_back(&platform::Instantiate(
            ore,
            Character().Position() + Vec3(1.0f + 0.3f * static_cast<float>(i % 5), -0.85f,
                                          0.5f + 0.4f * static_cast<float>(i / 5)),
            platform::IdentityQuat()));
    StepSeconds(2.0);
    ASSERT_EQ(Player().Storage(), 10);

    // Out of the start area to the north, across the first segment to the map's edge, and then
    // standing still, pressed against the wall: the hardest place to drop a load.
    Steer(Vec2(0.0f, 1.0f));
    StepSeconds(4.0);
    Release();
    StepSeconds(0.1);
    ASSERT_TRUE(OnTile());
    ASSERT_GT(Flat(Character().Position(), MainOf(0)), 9.5f) << "at the edge";
    EXPECT_FALSE(Game().inSaveZone);
    EXPECT_TRUE(Rig().Scanner()->trigger->ActiveSelf()) << "the scanner is on out there";
    const double out = Now();
    while (death < 0.0 && Now() - out < 20.0) Step();
    ASSERT_GE(death, 0.0) << "standing outside kills";
    EXPECT_LT(Now() - out, 15.0) << "the first costume bears 15 at 1 per second";

    // 0.5 s: the load drops where the character fell.
    StepSeconds(death + 0.45 - Now());
    EXPECT_EQ(Player().Storage(), 10);
    StepSeconds(0.1);
    EXPECT_EQ(Player().Storage(), 0);
    for (GameObject* item : items) EXPECT_EQ(item->Parent(), nullptr);

    // 2 s: standing again on the start's main hexagon, still frozen.
    StepSeconds(death + 1.95 - Now());
    EXPECT_LT(Flat(Character().Position(), fell), 1.0f);
    StepSeconds(0.1);
    EXPECT_LT(Flat(Character().Position(), MainOf(0)), 0.05f);
    EXPECT_NEAR(Character().Position().y, WorldLoadingSystem::kSpawnHeight, 0.1f);
    Steer(Vec2(1.0f, 0.0f));
    StepSeconds(0.5);
    EXPECT_LT(Flat(Character().Position(), MainOf(0)), 0.05f) << "no control before 3 s";

    // 3 s: control is back, with radiation 1 in the safe area.
    std::vector<float> shown;
    Keep(Game().OnRadiationLevelChanged.Add([&](float value) { shown.push_back(value); }));
    StepSeconds(death + 3.05 - Now());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 1.0f) << "1 at the end of the sequence, draining from then on";
    EXPECT_LT(Game().Radiation(), 1.0f);
    EXPECT_TRUE(Game().inSaveZone);
    StepSeconds(0.3);
    EXPECT_GT(Flat(Character().Position(), MainOf(0)), 0.5f) << "steering moves it again";
    Release();

    // The dropped load lies on the tiles round where the character fell, collectable.
    StepSeconds(1.0);
    for (GameObject* item : items) {
        const Vec3 at = item->Position();
        EXPECT_LT(Flat(at, fell), 3.0f) << item->Name();
        EXPECT_GT(at.y, 0.0f) << "on the floor, not through it";
        EXPECT_LT(at.y, 0.5f) << "resting";
        // From the item's centre, which its own box contains and so does not hit.
        const platform::RaycastHit below = physics.GetPhysics().Raycast(at, -platform::kUp, 2.0f);
        ASSERT_TRUE(below);
        EXPECT_NE(below.object->GetComponent<platform::HexPrismCollider>(), nullptr)
            << "on a tile of the map";
        EXPECT_TRUE(item->GetComponent<Resource>()->Collectable());
    }
    ASSERT_TRUE(WalkTo(fell, 0.3f));
    StepSeconds(1.0);
    EXPECT_EQ(Player().Storage(), 10) << "picked up again";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
