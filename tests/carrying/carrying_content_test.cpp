// The factory and product templates as content: they load through the asset library with what
// the game expects of them, and with the real character rig on a floor, real trigger volumes and
// physics they carry one load all the way from loose ore to money.
#include <gtest/gtest.h>

#include <string>

#include "carrying_fixture.h"
#include "platform/scene/assets.h"

namespace carrying_test {
namespace {

// Loads the shipped templates from the content directory and checks them first as data, then in
// play. The data tests look at components, flags and references between templates without creating
// a scene. The play test puts the real rig, refinery and squeezer on a floor and moves the
// character from one volume to the next, stepping time in between so that physics and deliveries
// can follow. Its stages build on each other: ore becomes a cube, the cube is carried to the
// squeezer, and the resulting coins are picked up.
class CarryingContentTest : public framework_test::FrameworkFixture {
protected:
    platform::PhysicsModule physics{engine};
    // The macro has to expand to a string literal, since it is joined to "/content" at compile
    // time.
    platform::AssetLibrary assets{PROSPECTOR_SOURCE_DIR "/content"};

    const platform::Template& Load(const char* path) {
        return assets.Load<platform::Template>(path);
    }
};

TEST_F(CarryingContentTest, ProductsAreRefinedItemsAndTheCoinIsMoney) {
    for (const auto& [path, type] : {std::pair{"templates/cube_rock.json", ResourceType::Rock},
                                     std::pair{"templates/cube_wood.json", ResourceType::Wood}}) {
        const GameObject& cube = Load(path).Root();
        EXPECT_TRUE(cube.CompareTag("Finish")) << path;
        const Resource* resource = cube.GetComponent<Resource>();
        // Stops the test here, because the checks below dereference the pointer.
        ASSERT_NE(resource, nullptr) << path;
        EXPECT_TRUE(resource->Recycled()) << path;
        EXPECT_FALSE(resource->Collectable()) << path;
        EXPECT_EQ(resource->Type(), type) << path;
        // The reference has to lead to the body on the same object, not merely to some body.
        EXPECT_EQ(resource->rb.Raw(), cube.GetComponent<platform::RigidBody>()) << path;
        EXPECT_NE(cube.GetComponent<platform::BoxCollider>(), nullptr) << path;
    }
    const GameObject& money = Load("templates/coin.json").Root();
    EXPECT_NE(money.GetComponent<MoneyComponent>(), nullptr);
    EXPECT_NE(money.GetComponent<platform::BoxCollider>(), nullptr);
}

TEST_F(CarryingContentTest, FactoriesReferToTheirOwnPartsAndProducts) {
    const platform::Template& refineryTemplate = Load("templates/refinery.json");
    const platform::Template& squeezerTemplate = Load("templates/squeezer.json");
    const auto& refinery = *refineryTemplate.Root().GetComponent<RefineryComponent>();
    // Guards the two indexed reads below. The order matters too: rock is entry 0 and wood is entry
    // 1.
    ASSERT_EQ(refinery.product.size(), 2u);
    // Compares addresses, so it relies on the library returning the same template object whenever
    // a path is loaded again.
    EXPECT_EQ(refinery.product[0], &Load("templates/cube_rock.json"));
    EXPECT_EQ(refinery.product[1], &Load("templates/cube_wood.json"));
    EXPECT_EQ(refinery.sockets.size(), 6u);
    EXPECT_NE(refinery.pl.Raw(), nullptr);
    EXPECT_TRUE(refinery.ready);
    const auto& squeezer = *squeezerTemplate.Root().GetComponent<SqueezerComponent>();
    EXPECT_EQ(squeezer.coin, &Load("templates/coin.json"));
    EXPECT_EQ(squeezer.sockets.size(), 6u);
    EXPECT_FALSE(squeezer.testCube.Raw()->ActiveSelf()) << "the display cube waits hidden";
}

TEST_F(CarryingContentTest, OneLoadGoesFromLooseOreToMoneyThroughTheRealVolumes) {
    framework_test::LogCapture log;
    const platform::Template& rigTemplate = Load("templates/player_rig.json");
    const platform::Template& ore = Load("templates/resource_rock.json");
    // The factories stand 8 units from the origin along different axes, so the character starts
    // clear of both.
    const Vec3 refineryAt(0.0f, 0.0f, 8.0f);
    const Vec3 squeezerAt(-8.0f, 0.0f, 0.0f);
    GameObject* character = nullptr;
    RefineryComponent* refinery = nullptr;
    PlayerBagSystem* system = nullptr;
    Build([&](platform::Scene& scene) {
        AddCore(scene, {Vennor::GameStateID::Game});
        GameObject& state = AddState(scene, Vennor::GameStateID::Game);
        scene.CreateObject("Loading", &state).AddComponent<PlayerLoadingSystem>();
        system = &scene.CreateObject("Bag", &state).AddComponent<PlayerBagSystem>();
        GameObject& floor = scene.CreateObject("Floor");
        // Centred at -0.5 with a height of 1, the box has its top face at y = 0.
        floor.Position(Vec3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<platform::BoxCollider>().size = Vec3(60.0f, 1.0f, 60.0f);
        refinery = platform::Instantiate(Load("templates/refinery.json"), refineryAt,
                                         platform::IdentityQuat())
                       .GetComponent<RefineryComponent>();
        platform::Instantiate(Load("templates/squeezer.json"), squeezerAt,
                              platform::IdentityQuat());
        character =
            &platform::Instantiate(rigTemplate, Vec3(0.0f, 1.02f, 0.0f), platform::IdentityQuat());
    });
    Boot().PlayerData()->firstLaunce = false;
    // Moves the character in one jump, keeping the rig's 1.02 height above the ground point. The
    // volumes notice it only in the steps that follow, so each call needs a StepSeconds after it.
    const auto walkTo = [&](const Vec3& ground) {
        character->Position(ground + Vec3(0.0f, 1.02f, 0.0f));
    };
    // Lets the player-loading step empty the load before any ore exists; ore collected earlier
    // would be lost from the count.
    StepSeconds(0.2);

    // Lays the ore in rows of three: i = 4 gives column 1 and row 1, so x = 1.4 and z = 1.0.
    for (int i = 0; i < 5; ++i)
        platform::Instantiate(ore,
                              Vec3(1.0f + 0.4f * static_cast<float>(i % 3), 0.15f,
                                   0.5f + 0.5f * static_cast<float>(i / 3)),
                              platform::IdentityQuat());
    StepSeconds(1.8);
    ASSERT_EQ(Boot().PlayerData()->Storage(), 5);

    walkTo(refineryAt + Vec3(0.0f, 0.0f, 2.1f));
    StepSeconds(0.1);
    // The stored count is down to 0 after 0.1 s, long before the cube, which gets another 3 s to
    // appear.
    EXPECT_EQ(Boot().PlayerData()->Storage(), 0);
    StepSeconds(3.0);
    GameObject* cube = GetScene().FindWithTag("Finish");
    ASSERT_NE(cube, nullptr) << "the refinery made a cube";
    EXPECT_EQ(cube->GetComponent<Resource>()->Type(), ResourceType::Rock);
    // All five pieces went into the one cube, with no remainder counted.
    EXPECT_EQ(refinery->Resources(), 0);

    // Another side of the same refinery, where the finished cube is picked up.
    walkTo(refineryAt + Vec3(2.3f, 0.0f, 1.5f));
    StepSeconds(0.2);
    EXPECT_EQ(system->cubeVolume, 1);
    EXPECT_TRUE(Boot().GameData()->stackActive);

    walkTo(squeezerAt + Vec3(0.0f, 0.0f, 1.9f));
    StepSeconds(0.1);
    EXPECT_EQ(system->cubeVolume, 0);
    StepSeconds(1.6);
    walkTo(squeezerAt + Vec3(-2.6f, 0.0f, 1.4f));
    StepSeconds(0.6);
    // The single cube brings in 2 money, and the next check finds no coin left lying in the scene.
    EXPECT_EQ(Boot().PlayerData()->Money(), 2);
    EXPECT_EQ(GetScene().FindFirst<MoneyComponent>(), nullptr);
    EXPECT_FALSE(log.Contains("error:")) << ::testing::PrintToString(log.Lines());
}

}  // namespace
}  // namespace carrying_test
