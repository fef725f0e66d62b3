// The bag system: admission into the backpack 250 ms after an item enters the reach and within
// the capacity, the backpack's size for a load, cube and coin pick-ups, deliveries cut to a
// factory's room, hand-overs that count only what the factory holds (a cube delivery beside raw
// items, a death while a delivery flies, a refused item), and the drop of everything on death.
#include "carrying/player_bag_system.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

#include "carrying_fixture.h"

namespace carrying_test {
namespace {

constexpr double kTolerance = 2.5 / 60.0;

class PlayerBagSystemTest : public CarryingFixture {
protected:
    // Both pointers are null until BuildWith has run, so each test calls it before touching a
    // factory.
    RefineryComponent* refinery = nullptr;
    SqueezerComponent* squeezer = nullptr;

    // Defaults suit tests that don't care about capacity. Tests about room pass settings with
    // their own maxResources.
    void BuildWith(const RefinerySettings& refinerySpec = {},
                   const SqueezerSettings& squeezerSpec = {}) {
        BuildGame([&](platform::Scene& scene) {
            refinery = &AddRefinery(scene, refinerySpec);
            squeezer = &AddSqueezer(scene, squeezerSpec);
        });
    }

    /// Items in the backpack as the system sees them.
    std::size_t Carried() { return Field<std::vector<Ref<Resource>>>(*system, "resources").size(); }

    // True while an item can still be picked up. Admission turns it off, and a drop on death turns
    // it on again.
    static bool Collectable(const GameObject& item) {
        return item.GetComponent<Resource>()->Collectable();
    }
    // Together with a body that isn't kinematic, an enabled collider is how these tests recognise
    // an item that is loose in the world.
    static bool ColliderOn(const GameObject& item) {
        return item.GetComponent<platform::BoxCollider>()->Enabled();
    }
};

// Admission ------------------------------------------------------------------------------------

TEST_F(PlayerBagSystemTest, ItemIsAdmitted250MsAfterEnteringTheReachAndHiddenInside1250MsLater) {
    BuildWith();
    GameObject& item = *SpawnItems(1, ore)[0];
    int pickUps = 0;
    Keep(item.GetComponent<Resource>()->OnPickUp.Add([&] { ++pickUps; }));
    std::vector<std::int32_t> loads;
    Keep(Player().OnStorageChanged.Add([&](std::int32_t load) { loads.push_back(load); }));

    EnterMagnet({&item});
    // Stops 50 ms short of the 250 ms wait, so nothing may have changed yet.
    StepSeconds(0.2);
    EXPECT_EQ(Player().Storage(), 0);
    EXPECT_TRUE(Collectable(item));

    // Brings the total to 250 ms, the moment of admission. Load, event, physics state and both
    // lists must all have changed by then.
    StepSeconds(0.05);
    EXPECT_EQ(Player().Storage(), 1);
    EXPECT_EQ(loads, std::vector<std::int32_t>{1});
    EXPECT_EQ(pickUps, 1);
    EXPECT_FALSE(Collectable(item));
    EXPECT_FALSE(ColliderOn(item));
    EXPECT_TRUE(item.GetComponent<platform::RigidBody>()->IsKinematic());
    EXPECT_EQ(Carried(), 1u);
    EXPECT_EQ(bag->objects().size(), 1u);

    // Hiding is due at 250 + 1250 = 1500 ms. This step ends at 1450 ms and the next one at 1550
    // ms, one on each side of it.
    StepSeconds(1.2);
    EXPECT_TRUE(item.ActiveSelf());
    StepSeconds(0.1);
    EXPECT_FALSE(item.ActiveSelf());
    // The backpack eases towards its new size, so its scale is compared only after some time. For
    // 1 of 50 the target is 1 + 1.5 * (0.02 / 0.6) = 1.05.
    StepSeconds(0.5);
    EXPECT_NEAR(bagTransform->LocalScale().x, system->CalSize(), 1e-3f);
    EXPECT_FLOAT_EQ(system->CalSize(), 1.05f);
}

TEST_F(PlayerBagSystemTest, AtFortyNineOfFiftyTheSecondOfTwoItemsStaysOnTheGround) {
    BuildWith();
    // Sets only the number. No items back these 49, which is why Carried() is 1 at the end and not
    // 50.
    Player().Storage(49);
    const std::vector<GameObject*> items = SpawnItems(2, ore);
    EnterMagnet(items);
    // Both waits end within this step. The first admission fills the last place, so the capacity
    // has to be checked again for the second item when its turn comes.
    StepSeconds(0.3);
    EXPECT_EQ(Player().Storage(), 50);
    EXPECT_FALSE(Collectable(*items[0]));
    EXPECT_TRUE(Collectable(*items[1]));
    EXPECT_TRUE(ColliderOn(*items[1]));
    EXPECT_FALSE(items[1]->GetComponent<platform::RigidBody>()->IsKinematic());
    EXPECT_EQ(Carried(), 1u);
}

TEST_F(PlayerBagSystemTest, AnItemEnteringTwiceDuringItsWaitIsTakenOnce) {
    BuildWith();
    GameObject& item = *SpawnItems(1, ore)[0];
    EnterMagnet({&item});
    StepSeconds(0.1);
    // This entry comes 0.1 s into the first wait. The next step runs to 0.5 s, past 0.35 s, when a
    // second wait begun here would have ended.
    EnterMagnet({&item});
    StepSeconds(0.4);
    EXPECT_EQ(Player().Storage(), 1);
    EXPECT_EQ(Carried(), 1u);
    EXPECT_EQ(bag->objects().size(), 1u);
}

TEST_F(PlayerBagSystemTest, NothingIsCollectedWhileCollectionIsStoppedButCoinsAre) {
    BuildWith();
    Game().stopCollect = true;
    GameObject& item = *SpawnItems(1, ore)[0];
    GameObject& cube = Spawn(rockCube, Vec3(0.0f, 0.2f, 1.5f));
    GameObject& coinObject = Spawn(coin, Vec3(0.5f, 0.1f, 0.5f));
    // Item and coin enter through the same magnet, so the coin must be told apart before the stop
    // flag is applied. The cube comes in through the interaction event instead and is held back
    // too.
    EnterMagnet({&item, &coinObject});
    interaction->OnEnterEvent.Raise(cube);
    StepSeconds(0.5);
    EXPECT_EQ(Player().Storage(), 0);
    EXPECT_TRUE(Collectable(item));
    EXPECT_EQ(system->cubeVolume, 0);
    EXPECT_EQ(Player().Money(), 1);
}

TEST_F(PlayerBagSystemTest, AnItemWhoseAdmissionFallsInADeathStaysOnTheGround) {
    BuildWith();
    GameObject& item = *SpawnItems(1, ore)[0];
    EnterMagnet({&item});
    StepSeconds(0.1);
    // The character dies while the item waits for its admission.
    Game().stopCollect = true;
    // Ends at 0.4 s, after the admission was due at 0.25 s. The flag was still clear when the item
    // entered, so it has to be looked at when the wait ends as well.
    StepSeconds(0.3);
    EXPECT_EQ(Player().Storage(), 0);
    EXPECT_TRUE(Collectable(item));
    EXPECT_EQ(item.Parent(), nullptr);
}

// Backpack size ----------------------------------------------------------------------------------

struct SizeCase {
    std::int32_t load;
    std::int32_t capacity;
    // Expected scale: it grows evenly from 1 and reaches 2.5 at 60 percent of the capacity.
    float size;
};
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.load << " of " << c.capacity;
}

class BagSizes : public PlayerBagSystemTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BagSizes, GrowFromOneToTwoAndAHalfAtSixtyPercent) {
    BuildWith();
    Game().MaxStorage(GetParam().capacity);
    // Writes the field itself, so the size can be checked for a load without putting items in the
    // backpack.
    Player().storage = GetParam().load;
    EXPECT_FLOAT_EQ(system->CalSize(), GetParam().size);
}

// 15 of 50 is 30 percent, half way to 60, hence 1.75. 30 of 50 reaches 2.5 and 50 of 50 stays
// there. A capacity of 0 must give the full size, not the result of dividing by zero.
INSTANTIATE_TEST_SUITE_P(Loads, BagSizes,
                         ::testing::Values(SizeCase{0, 50, 1.0f}, SizeCase{15, 50, 1.75f},
                                           SizeCase{30, 50, 2.5f}, SizeCase{50, 50, 2.5f},
                                           SizeCase{0, 0, 2.5f}));

// Cubes and coins --------------------------------------------------------------------------------

TEST_F(PlayerBagSystemTest, CubesGoOntoTheStackUpToTwenty) {
    BuildWith();
    GameObject& plain = Spawn(ore, Vec3(0.0f, 0.15f, 1.0f));
    interaction->OnEnterEvent.Raise(plain);
    EXPECT_EQ(system->cubeVolume, 0) << "only cubes tagged Finish are picked";
    EXPECT_FALSE(Game().stackActive);

    GameObject& first = Spawn(rockCube, Vec3(0.0f, 0.2f, 1.5f));
    int pickUps = 0;
    Keep(first.GetComponent<Resource>()->OnPickUp.Add([&] { ++pickUps; }));
    interaction->OnEnterEvent.Raise(first);
    EXPECT_EQ(system->cubeVolume, 1);
    EXPECT_TRUE(Game().stackActive);
    EXPECT_EQ(pickUps, 1);

    // With the first cube this makes 20, so the extra one is the twenty-first. It must be left
    // untouched in the world, with its collider on and no parent.
    FillStack(19, rockCube);
    GameObject& extra = Spawn(rockCube, Vec3(2.0f, 0.2f, 2.0f));
    interaction->OnEnterEvent.Raise(extra);
    EXPECT_EQ(system->cubeVolume, 20);
    EXPECT_EQ(stack->objects().size(), 20u);
    EXPECT_TRUE(ColliderOn(extra));
    EXPECT_EQ(extra.Parent(), nullptr);
}

TEST_F(PlayerBagSystemTest, APickedCoinAddsOneAndIsGoneAQuarterSecondLater) {
    BuildWith();
    Player().Money(7);
    GameObject& coinObject = Spawn(coin, Vec3(1.0f, 0.1f, 0.0f));
    int collected = 0;
    Keep(coinObject.GetComponent<MoneyComponent>()->OnCollectMoney.Add([&] { ++collected; }));
    // The reference turns false once the coin is destroyed. From then on coinObject must not be
    // used, so the later checks go through this.
    const Ref<GameObject> alive(&coinObject);

    EnterMagnet({&coinObject});
    // The money is added on entry and not when the coin vanishes. The collider goes off in the
    // same moment, while the coin is still shrinking.
    EXPECT_EQ(Player().Money(), 8);
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(ColliderOn(coinObject));
    StepSeconds(0.2);
    EXPECT_TRUE(alive);
    EXPECT_LT(alive->LocalScale().x, 0.5f);
    StepSeconds(0.1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(Player().Money(), 8);
}

TEST_F(PlayerBagSystemTest, ACoinPickedAtTheMostMoneyIsTakenAndTheMoneyStaysThere) {
    BuildWith();
    // One more would overflow a 32-bit integer. The sum has to stop at the maximum, yet the coin
    // is still used up and its event raised.
    Player().Money(std::numeric_limits<std::int32_t>::max());
    GameObject& coinObject = Spawn(coin, Vec3(1.0f, 0.1f, 0.0f));
    int collected = 0;
    Keep(coinObject.GetComponent<MoneyComponent>()->OnCollectMoney.Add([&] { ++collected; }));
    const Ref<GameObject> alive(&coinObject);

    EnterMagnet({&coinObject});
    EXPECT_EQ(Player().Money(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(collected, 1);
    StepSeconds(0.3);
    EXPECT_FALSE(alive);
}

// Deliveries -------------------------------------------------------------------------------------

TEST_F(PlayerBagSystemTest, DeliveryIsCutToTheRefinerysRoomAndCountedOnceTheLastItemHasLeft) {
    RefinerySettings settings;
    settings.maxResources = 8;
    BuildWith(settings);
    FillBag(12, ore);
    ASSERT_EQ(Player().Storage(), 12);

    Enter(*refinery);
    // The load drops by the 8 items that fit as soon as the player enters, before they have left
    // the backpack.
    EXPECT_EQ(Player().Storage(), 4);
    // The first item leaves at once and the second at 0.15 s, so 12 - 2 = 10 remain.
    StepSeconds(0.16);
    EXPECT_EQ(bag->objects().size(), 10u) << "items leave 150 ms apart";
    // Eight items at 150 ms each take 1.2 s. This step ends at 1.16 s, when the count must still
    // be 0, and the next at 1.22 s, when all 8 are counted together.
    StepSeconds(1.0);
    EXPECT_EQ(refinery->Resources(), 0);
    StepSeconds(0.06);
    EXPECT_EQ(refinery->Resources(), 8);
    EXPECT_EQ(Waiting(*refinery).size(), 8u);
    EXPECT_EQ(bag->objects().size(), 4u);
    EXPECT_EQ(Carried(), 4u);
}

TEST_F(PlayerBagSystemTest, ASecondEntryWhileADeliveryFliesFindsOnlyTheRoomLeft) {
    RefinerySettings refinerySpec;
    refinerySpec.maxResources = 8;
    SqueezerSettings squeezerSpec;
    squeezerSpec.maxResources = 5;
    BuildWith(refinerySpec, squeezerSpec);
    FillBag(12, ore);
    FillStack(8, rockCube);

    Enter(*refinery);
    Enter(*squeezer);
    // Each delivery is cut to its own factory's room: 12 - 8 = 4 items and 8 - 5 = 3 cubes stay
    // with the player.
    EXPECT_EQ(Player().Storage(), 4);
    EXPECT_EQ(system->cubeVolume, 3);
    StepSeconds(0.2);
    // Nothing is counted yet, but the room is taken by the deliveries in flight.
    EXPECT_EQ(refinery->Resources(), 0);
    EXPECT_EQ(refinery->Room(), 0);
    EXPECT_EQ(squeezer->Room(), 0);
    // Entering again with goods left over must send nothing. If room were worked out from counted
    // items alone, the refinery would still seem to have 8 places and be overfilled.
    Enter(*refinery);
    Enter(*squeezer);
    EXPECT_EQ(Player().Storage(), 4);
    EXPECT_EQ(system->cubeVolume, 3);

    // The total is now 1.4 s, past the 1.2 s for eight items and the 0.75 s for five cubes.
    StepSeconds(1.2);
    EXPECT_EQ(refinery->Resources(), 8);
    EXPECT_EQ(Waiting(*refinery).size(), 8u);
    EXPECT_EQ(bag->objects().size(), 4u);
    EXPECT_EQ(stack->objects().size(), 3u);
    EXPECT_EQ(refinery->Room(), 0) << "the reservation became counted items";
}

TEST_F(PlayerBagSystemTest, ADeliveryCutShortByDeathGivesBackTheRoomThatDidNotArrive) {
    RefinerySettings settings;
    settings.maxResources = 8;
    BuildWith(settings);
    FillBag(6, ore);
    Enter(*refinery);
    // The six items in the delivery hold their places from the start: 8 - 6 = 2.
    EXPECT_EQ(refinery->Room(), 2);
    StepSeconds(0.2);
    system->Die();
    StepSeconds(0.3);
    // Two items had left by 0.2 s, at 0 and 0.15 s. They are counted, and the four places reserved
    // for the others open up again: 8 - 2 = 6.
    EXPECT_EQ(refinery->Resources(), 2);
    EXPECT_EQ(refinery->Room(), 6);
}

TEST_F(PlayerBagSystemTest, EnteringAFullFactoryDeliversNothingAndStillCounts) {
    RefinerySettings settings;
    // No room at all, so the delivery is cut to nothing, while the entry itself still has its
    // effect on the refinery.
    settings.maxResources = 0;
    BuildWith(settings);
    FillBag(3, ore);
    Enter(*refinery);
    StepSeconds(0.1);
    EXPECT_EQ(Player().Storage(), 3);
    EXPECT_EQ(bag->objects().size(), 3u);
    EXPECT_FALSE(refinery->ready) << "a delivery of 0 still starts an idle refinery";
}

TEST_F(PlayerBagSystemTest, TwentyCubesToASqueezerWithRoomForTwentyAllFly) {
    BuildWith();
    FillStack(20, rockCube);
    Enter(*squeezer);
    EXPECT_EQ(system->cubeVolume, 0);
    EXPECT_FALSE(Game().stackActive);
    // Twenty cubes at 150 ms each take 3.0 s. Checking just after that catches the squeezer with
    // only its first cube taken out of the count, which the + 1 below makes up for.
    StepSeconds(3.05);
    EXPECT_TRUE(stack->objects().empty());
    EXPECT_EQ(squeezer->Resources() + 1, 20) << "counted, and the first pressing under way";
}

TEST_F(PlayerBagSystemTest, CubesDeliveredBesideRawItemsAreCountedAndPressed) {
    // The hand-over offers a factory only what the delivery carried, so the raw items in the
    // backpack are never offered to the squeezer and the cubes it already holds are counted.
    BuildWith();
    // The raw items must stay out of this delivery: the load, the list and the backpack all still
    // hold 3 at the end.
    FillBag(3, ore);
    FillStack(2, rockCube);
    int coins = 0;
    Keep(squeezer->OnSqueeze.Add([&](MoneyComponent&) { ++coins; }));

    Enter(*squeezer);
    // The two cubes are in after 0.3 s, which leaves about 3 s for pressing. Each cube yields two
    // coins, hence 4.
    StepSeconds(3.35);
    EXPECT_EQ(coins, 4);
    EXPECT_EQ(squeezer->Resources(), 0);
    EXPECT_TRUE(squeezer->ready);
    EXPECT_EQ(Player().Storage(), 3);
    EXPECT_EQ(Carried(), 3u);
    EXPECT_EQ(bag->objects().size(), 3u);
}

TEST_F(PlayerBagSystemTest, DeathDuringABackpackDeliveryLetsTheFactoryCountOnlyWhatReachedIt) {
    framework_test::LogCapture log;
    BuildWith();
    const std::vector<GameObject*> items = FillBag(6, ore);
    Enter(*refinery);
    // Items leave from the top of the backpack, so items[5] and items[4] are gone by now and
    // items[0] to items[3] are still inside when death comes.
    StepSeconds(0.2);
    system->Die();
    StepSeconds(0.3);
    EXPECT_EQ(refinery->Resources(), 2);
    // The waiting list must agree with the count. A refinery that counted all six would go on to
    // work with items that lie on the ground.
    EXPECT_EQ(Waiting(*refinery).size(), 2u);
    EXPECT_EQ(&Waiting(*refinery)[0]->Owner(), items[5]);
    EXPECT_EQ(&Waiting(*refinery)[1]->Owner(), items[4]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(items[static_cast<std::size_t>(i)]->ActiveSelf()) << "item " << i;
        EXPECT_TRUE(Collectable(*items[static_cast<std::size_t>(i)])) << "item " << i;
    }
    // Neither the delivered nor the dropped items may remain in the load.
    EXPECT_EQ(Player().Storage(), 0);
    EXPECT_FALSE(log.Contains("error:"));
}

TEST_F(PlayerBagSystemTest, DeathDuringACubeDeliveryLetsTheSqueezerPressOnlyWhatReachedIt) {
    framework_test::LogCapture log;
    BuildWith();
    const std::vector<GameObject*> cubes = FillStack(4, rockCube);
    int coins = 0;
    Keep(squeezer->OnSqueeze.Add([&](MoneyComponent&) { ++coins; }));
    Enter(*squeezer);
    // Two of the four cubes are on their way by now, taken from the top: cubes[3], then cubes[2].
    StepSeconds(0.2);
    system->Die();
    StepSeconds(0.15);
    // The two cubes that never left are visible in the world and no longer hang on the stack.
    EXPECT_TRUE(cubes[0]->ActiveSelf());
    EXPECT_TRUE(cubes[1]->ActiveSelf());
    EXPECT_EQ(cubes[1]->Parent(), nullptr);
    // Time enough for both pressings, after which the squeezer must be idle with nothing waiting.
    StepSeconds(3.0);
    EXPECT_EQ(coins, 4) << "two cubes reached the squeezer, two pressings of two coins";
    EXPECT_TRUE(squeezer->ready);
    EXPECT_TRUE(Waiting(*squeezer).empty());
    EXPECT_FALSE(log.Contains("error:"));
}

TEST_F(PlayerBagSystemTest, AnItemTheFactoryRefusesIsBackInTheWorldAndReported) {
    framework_test::LogCapture log;
    BuildWith();
    // Content gone wrong: a refined cube the magnet may take.
    platform::Template stray{"Stray"};
    GameObject& root = stray.Root();
    auto& body = root.AddComponent<platform::RigidBody>();
    root.AddComponent<platform::BoxCollider>().size = Vec3(0.3f);
    auto& resource = root.AddComponent<Resource>();
    resource.rb = &body;
    // Marking the item as recycled is what makes the refinery refuse it, while the magnet still
    // admits it like any other item.
    resource.Recycled(true);
    GameObject& item = Spawn(stray, Vec3(1.0f, 0.15f, 1.0f));
    EnterMagnet({&item});
    // Longer than the 1.5 s until an admitted item is hidden, so the delivery starts with the item
    // inactive inside the backpack.
    StepSeconds(1.6);

    Enter(*refinery);
    // Far longer than the single item's 150 ms, so anything left over from its flight would have
    // hidden it again by the time of the checks.
    StepSeconds(0.6);
    EXPECT_EQ(refinery->Resources(), 0);
    EXPECT_TRUE(Waiting(*refinery).empty());
    EXPECT_TRUE(item.ActiveSelf()) << "the rest of its flight does not hide it again";
    EXPECT_TRUE(ColliderOn(item));
    EXPECT_FALSE(item.GetComponent<platform::RigidBody>()->IsKinematic());
    EXPECT_TRUE(log.Contains("\"Stray\" was not taken by RefineryComponent on \"Refinery\""));
    // A refused item belongs to the world again, so the backpack must not keep it in its list
    // either.
    EXPECT_EQ(Carried(), 0u);
}

// Death ------------------------------------------------------------------------------------------

TEST_F(PlayerBagSystemTest, DeathDropsEverythingWhereThePlayerStands) {
    BuildWith();
    const std::vector<GameObject*> items = FillBag(10, ore);
    const std::vector<GameObject*> cubes = FillStack(3, rockCube);
    // Makes sure the backpack has really grown before the death, so that shrinking back means
    // something. Ten of 50 gives 1 + 1.5 * (0.2 / 0.6) = 1.5.
    ASSERT_GT(bagTransform->LocalScale().x, 1.4f);

    system->Die();
    // Everything from here to the next step is checked without any time passing: the drop is
    // complete when Die() returns.
    EXPECT_EQ(Player().Storage(), 0);
    EXPECT_EQ(system->cubeVolume, 0);
    EXPECT_FALSE(Game().stackActive);
    EXPECT_TRUE(bag->objects().empty());
    EXPECT_TRUE(stack->objects().empty());
    EXPECT_EQ(Carried(), 0u);
    for (GameObject* item : items) {
        EXPECT_TRUE(item->ActiveSelf());
        EXPECT_EQ(item->Parent(), nullptr);
        // With no parent the local scale is the size in the world, so none of the backpack's
        // enlarged scale may cling to the item.
        EXPECT_FLOAT_EQ(item->LocalScale().x, 0.7f);
        EXPECT_TRUE(Collectable(*item));
        EXPECT_TRUE(ColliderOn(*item));
        EXPECT_FALSE(item->GetComponent<platform::RigidBody>()->IsKinematic());
        // Compares x and z only, because the drop sets the items at another height than the
        // backpack's centre.
        EXPECT_LT(glm::distance(platform::Vec2(item->Position().x, item->Position().z),
                                platform::Vec2(bagCenter->Position().x, bagCenter->Position().z)),
                  0.05f);
    }
    for (GameObject* cube : cubes) {
        EXPECT_TRUE(cube->ActiveSelf());
        EXPECT_EQ(cube->Parent(), nullptr);
        EXPECT_FLOAT_EQ(cube->LocalScale().x, 0.5f);
        EXPECT_TRUE(ColliderOn(*cube));
        EXPECT_FALSE(cube->GetComponent<platform::RigidBody>()->IsKinematic());
        // The tag has to survive the stay on the stack, since only cubes tagged Finish can be
        // picked up again.
        EXPECT_TRUE(cube->CompareTag("Finish"));
    }

    StepSeconds(0.5);
    EXPECT_NEAR(items[0]->Position().y, 3.0f, 0.1f);
    EXPECT_NEAR(cubes[0]->Position().y, 3.0f, 0.1f);
    // An empty load means size 1, reached gradually, so it is checked here and not right after the
    // death.
    EXPECT_NEAR(bagTransform->LocalScale().x, 1.0f, 1e-3f);

    // Dropped goods can be taken again.
    StepSeconds(1.5);
    EnterMagnet({items[0]});
    interaction->OnEnterEvent.Raise(*cubes[0]);
    // Covers the item's 250 ms wait. The cube needs none and is on the stack as soon as the event
    // is raised.
    StepSeconds(0.3);
    EXPECT_EQ(Player().Storage(), 1);
    EXPECT_EQ(system->cubeVolume, 1);
}

}  // namespace
}  // namespace carrying_test
