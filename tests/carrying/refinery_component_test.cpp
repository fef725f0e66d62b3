// The refinery: products 1 s apart after a 0.5 s start, the conveyor, the kind taken from the top
// item, deliveries during the start only counted, raw items only, and the drop zone that starts
// a delivery. The checks of its scene data are with the factory's.
#include "carrying/refinery_component.h"

#include <gtest/gtest.h>

#include <vector>

#include "carrying_fixture.h"

namespace carrying_test {
namespace {

constexpr double kTolerance = 2.5 / 60.0;

class RefineryComponentTest : public CarryingFixture {
protected:
    RefineryComponent* refinery = nullptr;
    /// Each product as it was made: when, where, how turned and of what kind.
    struct Made {
        double time;
        Vec3 position;
        platform::Quat rotation;
        ResourceType type;
    };
    std::vector<Made> made;

    void BuildWith(const RefinerySettings& settings = {}) {
        BuildGame([&](platform::Scene& scene) { refinery = &AddRefinery(scene, settings); });
        Keep(refinery->OnRefine.Add([this](Resource& cube) {
            made.push_back({Now(), cube.Owner().Position(), cube.Owner().Rotation(), cube.Type()});
        }));
    }

    /// `count` raw items of `item` handed to the refinery, as a delivery's hand-over does.
    std::vector<GameObject*> Deliver(int count, const platform::Template& item) {
        std::vector<GameObject*> items = SpawnItems(count, item);
        for (GameObject* object : items) {
            object->GetComponent<Resource>()->Collect();
            object->SetActive(false);
            EXPECT_TRUE(refinery->AddResource(*object->GetComponent<Resource>()));
        }
        return items;
    }

    bool Working() { return refinery->mechanism->GetBool("Work"); }
};

TEST_F(RefineryComponentTest, TwelveItemsMakeTwoCubesOneSecondApartAfterHalfASecond) {
    BuildWith();
    const std::vector<GameObject*> items = Deliver(12, ore);
    const double start = Now();
    refinery->AddMaterials(12);
    EXPECT_FALSE(refinery->ready);

    StepSeconds(0.45);
    EXPECT_FALSE(Working());
    StepSeconds(0.1);
    EXPECT_TRUE(Working());
    // The top item is on the conveyor between its two ends.
    EXPECT_TRUE(items[11]->ActiveSelf());
    EXPECT_GT(items[11]->Position().x, refinery->point1->Position().x);
    EXPECT_LT(items[11]->Position().x, refinery->point2->Position().x);
    StepSeconds(0.2);
    EXPECT_FALSE(items[11]->ActiveSelf());

    StepSeconds(2.0);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NEAR(made[0].time - start, 1.5, kTolerance);
    EXPECT_NEAR(made[1].time - start, 2.5, kTolerance);
    EXPECT_EQ(refinery->Resources(), 2);
    EXPECT_EQ(Waiting(*refinery).size(), 2u);
    EXPECT_TRUE(refinery->ready);
    EXPECT_FALSE(Working());

    // The first cube fell under the first socket, so the second went to the next one.
    const Vec3 socket0 = refinery->sockets[0]->Position();
    const Vec3 socket1 = refinery->sockets[1]->Position();
    EXPECT_NEAR(glm::distance(made[0].position, socket0), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(made[1].position, socket1), 0.0f, 1e-4f);
    const platform::Quat turned = glm::angleAxis(glm::radians(60.0f), platform::kUp);
    EXPECT_NEAR(std::abs(glm::dot(made[0].rotation, turned)), 1.0f, 1e-4f);
    EXPECT_EQ(made[0].type, ResourceType::Rock);
}

TEST_F(RefineryComponentTest, RefinedItemsLeaveTheSceneAndWaitingOnesStay) {
    BuildWith();
    std::vector<platform::Ref<GameObject>> items;
    for (GameObject* object : Deliver(6, ore)) items.emplace_back(object);
    refinery->AddMaterials(6);
    StepSeconds(1.6);
    ASSERT_EQ(made.size(), 1u);
    // The five refined items are hidden at once, then gone; the sixth still waits.
    for (int i = 1; i < 6; ++i) {
        ASSERT_TRUE(items[i]) << "item " << i;
        EXPECT_FALSE(items[i]->ActiveSelf()) << "item " << i;
    }
    StepSeconds(FactoryComponent::kDoneSeconds);
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(items[i]) << "item " << i << " is kept";
    ASSERT_TRUE(items[0]);
    EXPECT_EQ(&Waiting(*refinery).back()->Owner(), items[0].Get());
}

TEST_F(RefineryComponentTest, DeliveryOfNothingSwitchesWorkOnAndOffAfterHalfASecond) {
    BuildWith();
    refinery->AddMaterials(0);
    StepSeconds(0.45);
    EXPECT_FALSE(refinery->ready);
    StepSeconds(0.1);
    EXPECT_TRUE(refinery->ready);
    EXPECT_TRUE(refinery->mechanism->HasParameter("Work"));
    EXPECT_FALSE(Working());
    EXPECT_TRUE(made.empty());
}

TEST_F(RefineryComponentTest, EachProductTakesTheKindOfTheTopItemWhenItStarts) {
    BuildWith();
    Deliver(5, ore);
    Deliver(5, timber);
    refinery->AddMaterials(10);
    StepSeconds(2.6);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].type, ResourceType::Wood);
    EXPECT_EQ(made[1].type, ResourceType::Rock);
}

TEST_F(RefineryComponentTest, ADeliveryDuringTheStartIsCountedInTheSameRun) {
    BuildWith();
    Deliver(3, ore);
    const double start = Now();
    refinery->AddMaterials(3);
    StepSeconds(0.2);
    Deliver(2, ore);
    refinery->AddMaterials(2);
    StepSeconds(1.5);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(made[0].time - start, 1.5, kTolerance);
    EXPECT_TRUE(refinery->ready);
}

TEST_F(RefineryComponentTest, TakesRawItemsOnly) {
    BuildWith();
    GameObject& cube = Spawn(rockCube, Vec3(1.0f, 0.2f, 1.0f));
    EXPECT_FALSE(refinery->AddResource(*cube.GetComponent<Resource>()));
    EXPECT_TRUE(Waiting(*refinery).empty());
}

TEST_F(RefineryComponentTest, OnlyThePlayerEnteringTheDropZoneDelivers) {
    BuildWith();
    FillBag(3, ore);
    GameObject& stranger = GetScene().CreateObject("Stranger");
    refinery->pl->OnEnterEvent.Raise(stranger);
    EXPECT_EQ(Player().Storage(), 3);

    refinery->Owner().SetActive(false);
    refinery->pl->OnEnterEvent.Raise(*character);
    EXPECT_EQ(Player().Storage(), 3) << "a disabled refinery does not listen";

    refinery->Owner().SetActive(true);
    Enter(*refinery);
    EXPECT_EQ(Player().Storage(), 0);
    StepSeconds(0.5);
    EXPECT_EQ(refinery->Resources(), 3);
}

}  // namespace
}  // namespace carrying_test
