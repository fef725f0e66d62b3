// The squeezer: pressings of 1 s with their coins 0.1 s apart, the display cube and its bursts,
// a delivery of nothing that waits for cubes, coins filling the lowest free layer in socket
// order, and refined items only. The checks of its scene data are with the factory's.
#include "carrying/squeezer_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carrying_fixture.h"

namespace carrying_test {
namespace {

constexpr double kTolerance = 2.5 / 60.0;

class SqueezerComponentTest : public CarryingFixture {
protected:
    SqueezerComponent* squeezer = nullptr;
    /// Each coin as it was made: when, where and how turned.
    struct Made {
        double time;
        Vec3 position;
        platform::Quat rotation;
    };
    std::vector<Made> coins;

    void BuildWith(const SqueezerSettings& settings = {}) {
        BuildGame([&](platform::Scene& scene) { squeezer = &AddSqueezer(scene, settings); });
        Keep(squeezer->OnSqueeze.Add([this](MoneyComponent& money) {
            coins.push_back({Now(), money.Owner().Position(), money.Owner().Rotation()});
        }));
    }

    /// `count` cubes handed to the squeezer, as the stack's transfer does.
    void Deliver(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& cube =
                Spawn(rockCube, Vec3(1.0f + 0.5f * static_cast<float>(i), 0.2f, 1.0f));
            cube.SetActive(false);
            EXPECT_TRUE(squeezer->AddResource(*cube.GetComponent<Resource>()));
        }
    }

    bool Working() { return squeezer->mechanism->GetBool("Work"); }
};

TEST_F(SqueezerComponentTest, ThreeCubesMakeThreePressingsOfTwoCoinsEach) {
    BuildWith();
    Deliver(3);
    const double start = Now();
    squeezer->AddMaterials(3);
    EXPECT_TRUE(Working());
    GameObject& display = *squeezer->testCube;
    EXPECT_TRUE(display.ActiveSelf());

    StepSeconds(0.5);
    EXPECT_GT(display.Position().y, squeezer->center->Position().y);
    EXPECT_TRUE(squeezer->vfxMechanism->IsPlaying());
    StepSeconds(0.52);
    EXPECT_FALSE(display.ActiveSelf()) << "the display cube is hidden while the coins drop";

    StepSeconds(3.0);
    const std::vector<double> expected{1.0, 1.1, 2.2, 2.3, 3.4, 3.5};
    ASSERT_EQ(coins.size(), expected.size());
    for (std::size_t i = 0; i < coins.size(); ++i)
        EXPECT_NEAR(coins[i].time - start, expected[i], kTolerance) << "coin " << i;
    EXPECT_EQ(squeezer->Resources(), 0);
    EXPECT_TRUE(Waiting(*squeezer).empty());
    EXPECT_TRUE(squeezer->ready);
    EXPECT_FALSE(Working());
    const platform::Quat turned = glm::angleAxis(glm::radians(30.0f), platform::kUp);
    EXPECT_NEAR(std::abs(glm::dot(coins[0].rotation, turned)), 1.0f, 1e-4f);
}

TEST_F(SqueezerComponentTest, PressedCubesLeaveTheScene) {
    BuildWith();
    Deliver(2);
    std::vector<platform::Ref<Resource>> cubes(Waiting(*squeezer).begin(),
                                               Waiting(*squeezer).end());
    squeezer->AddMaterials(1);
    StepSeconds(1.5 + FactoryComponent::kDoneSeconds);
    // The top cube was pressed and is gone; the other still waits.
    EXPECT_FALSE(cubes[1]) << "the pressed cube is kept";
    ASSERT_TRUE(cubes[0]);
    EXPECT_EQ(Waiting(*squeezer).back().Get(), cubes[0].Get());
}

TEST_F(SqueezerComponentTest, ADeliveryOfNothingWaitsForCubesAndTheNextDeliveryPressesThem) {
    BuildWith();
    squeezer->AddMaterials(0);
    StepSeconds(1.0);
    EXPECT_FALSE(squeezer->ready) << "waiting for cubes";
    EXPECT_FALSE(Working());

    // The next delivery's first cube wakes the waiting run, which finds nothing counted.
    Deliver(1);
    StepSeconds(0.15);
    EXPECT_TRUE(squeezer->ready);
    EXPECT_FALSE(Working());
    squeezer->AddMaterials(1);
    StepSeconds(1.3);
    EXPECT_EQ(coins.size(), 2u);
    EXPECT_TRUE(squeezer->ready);
}

TEST_F(SqueezerComponentTest, CoinsFillTheLowestFreeLayerInSocketOrder) {
    SqueezerSettings settings;
    settings.outputCount = 4;
    BuildWith(settings);
    Deliver(1);
    squeezer->AddMaterials(1);
    StepSeconds(1.5);
    ASSERT_EQ(coins.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::distance(coins[i].position, squeezer->sockets[i]->Position()), 0.0f, 1e-4f)
            << "coin " << i;
    const Vec3 above = squeezer->sockets[0]->Position() + platform::Vec3(0.0f, 0.4f, 0.0f);
    EXPECT_NEAR(glm::distance(coins[3].position, above), 0.0f, 1e-4f);
}

TEST_F(SqueezerComponentTest, TakesRefinedItemsOnly) {
    BuildWith();
    GameObject& raw = Spawn(ore, Vec3(1.0f, 0.15f, 1.0f));
    EXPECT_FALSE(squeezer->AddResource(*raw.GetComponent<Resource>()));
    EXPECT_TRUE(Waiting(*squeezer).empty());
}

}  // namespace
}  // namespace carrying_test
