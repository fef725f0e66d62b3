// One resource's road through the real level, steered through the joystick only: scan the
// tutorial deposit by walking up to it, mine it by standing still, gather what it throws, deliver
// to the refinery, carry the cube to the squeezer and pick up the coins. It shows that the
// volumes of the rig, the deposits and the machines meet where the level places them, on open
// ground within a short walk of the start.
#include <gtest/gtest.h>

#include "carrying/money_component.h"
#include "carrying/player_bag_system.h"
#include "carrying/refinery_component.h"
#include "carrying/squeezer_component.h"
#include "deposits/resource_component.h"
#include "level_fixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;

class ResourceRoadTest : public content_test::LevelFixture {
protected:
    GameObject& Find(std::string_view path) {
        GameObject* found = GetScene().Find(path);
        if (!found) throw std::logic_error("the level has no " + std::string(path));
        return *found;
    }
    Vennor::PlayerData& Player() { return *Vennor::Bootstrap::Instance()->PlayerData(); }
};

TEST_F(ResourceRoadTest, FromTheTutorialDepositToCoinsWithinTheStartArea) {
    LoadLevel();
    StepSeconds(0.5);
    ASSERT_FALSE(Player().tutorialCompleted);

    // Walking up to the tutorial deposit keeps it in the scanner's reach long enough to scan it.
    // The tutorial deposit leaves the game soon after it breaks, so it is held weakly.
    platform::Ref<ResourceComponent> deposit =
        Find("Deposits/TutorialDeposit").GetComponent<ResourceComponent>();
    ASSERT_TRUE(deposit);
    int scans = 0;
    Keep(deposit->OnResourceScan.Add([&] { ++scans; }));
    const Vec3 depositSpot = deposit->Owner().Position();
    ASSERT_TRUE(WalkTo(depositSpot, 1.6f));
    StepSeconds(1.5);
    EXPECT_EQ(scans, 1);

    // Standing still beside it, three strikes break it and its resources fly into the backpack.
    StepSeconds(3.5);
    EXPECT_TRUE(!deposit || deposit->IsDestroy());
    ASSERT_TRUE(WalkTo(depositSpot, 0.3f));
    StepSeconds(2.0);
    const int gathered = Player().Storage();
    EXPECT_GE(gathered, 5) << "enough for one cube";

    // The refinery's drop zone takes the load and makes a cube on its output pad.
    auto& refinery = *Find("Machines/Refinery").GetComponent<RefineryComponent>();
    ASSERT_TRUE(WalkTo(Find("Machines/Refinery/DropZone").Position(), 0.3f));
    StepSeconds(4.0);
    EXPECT_EQ(Player().Storage(), 0);
    GameObject* cube = GetScene().FindWithTag("Finish");
    ASSERT_NE(cube, nullptr) << "no cube after delivering " << gathered << " (refinery holds "
                             << refinery.Resources() << ")";

    // Walking onto the cube stacks it; the squeezer's drop zone takes it and presses coins.
    auto& bag = Vennor::Bootstrap::Instance()->GetSystem<PlayerBagSystem>();
    ASSERT_TRUE(WalkTo(cube->Position(), 0.4f));
    StepSeconds(0.5);
    EXPECT_EQ(bag.cubeVolume, 1);
    ASSERT_TRUE(WalkTo(Find("Machines/Squeezer/DropZone").Position(), 0.3f));
    StepSeconds(8.0);
    EXPECT_EQ(bag.cubeVolume, 0);
    ASSERT_FALSE(GetScene().FindAll<MoneyComponent>().empty()) << "no coins pressed";

    // The coins on the squeezer's pad fly into the character.
    const int before = Player().Money();
    ASSERT_TRUE(WalkTo(Find("Machines/Squeezer/Output").Position(), 0.5f));
    StepSeconds(2.0);
    EXPECT_GT(Player().Money(), before);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
