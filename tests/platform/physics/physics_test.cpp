// The physics service: ray casts, and the module's place in the engine.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "physics_fixture.h"

namespace {

using platform::BoxCollider;
using platform::Engine;
using platform::GameObject;
using platform::Physics;
using platform::PhysicsModule;
using platform::QueryTriggers;
using platform::RaycastHit;
using platform::Scene;
using platform::SphereCollider;
using platform::Vec3;

const Vec3 kDown(0, -1, 0);

// Two columns serve the ray tests. At x = 0 the trigger sphere, whose top is at 2.5, hangs above a
// tile; at x = 5 a box spanning 1.5 to 2.5 hangs above another tile. One ray down a column can
// thus give different answers depending on what it is allowed to see.
class PhysicsRaycastTest : public PhysicsFixture {
protected:
    /// A tile at the origin (top at 0) with a trigger sphere and a box floating above it.
    void SetUp() override {
        Build([](Scene& scene) {
            Tile(scene, "Tile", 0, 0);
            auto& zone = scene.CreateObject("Zone");
            zone.Position(Vec3(0, 2, 0));
            zone.AddComponent<SphereCollider>().isTrigger = true;
            auto& box = scene.CreateObject("Box");
            box.Position(Vec3(5, 2, 0));
            box.AddComponent<BoxCollider>();
            Tile(scene, "Under", 5, 0);
        });
    }
};

// At (0.3, 0.2) the ray runs 0.36 from the sphere's axis and so goes through the trigger on its
// way; finding the tile also shows that triggers are skipped by default.
TEST_F(PhysicsRaycastTest, DownwardRayFindsTheTileTopAndItsObject) {
    const RaycastHit hit = physics.Raycast(Vec3(0.3f, 5, 0.2f), kDown, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object, GetScene().Find("Tile"));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(glm::length(hit.point - Vec3(0.3f, 0, 0.2f)), 0.0f, 2e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

// The tile's top is 5 below the origin: 4.9 ends just short of it and 5.1 just reaches it. A
// length of zero is a plain miss, not an error.
TEST_F(PhysicsRaycastTest, StopsAtTheMaximumDistance) {
    EXPECT_FALSE(physics.Raycast(Vec3(0, 5, 0), kDown, 4.9f));
    EXPECT_FALSE(physics.Raycast(Vec3(0, 5, 0), kDown, 0.0f));
    EXPECT_TRUE(physics.Raycast(Vec3(0, 5, 0), kDown * 3.0f, 5.1f))
        << "the direction's length does not matter";
}

TEST_F(PhysicsRaycastTest, SeesTriggersOnlyWhenAsked) {
    EXPECT_EQ(physics.Raycast(Vec3(0, 5, 0), kDown, 10).object, GetScene().Find("Tile"));
    // The same ray now stops at the sphere's top, 5 - 2.5 = 2.5 away, because the nearest hit
    // wins.
    const RaycastHit hit = physics.Raycast(Vec3(0, 5, 0), kDown, 10, QueryTriggers::Collide);
    EXPECT_EQ(hit.object, GetScene().Find("Zone"));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

// The ray starts at the centre of the box, so the box is passed over and the tile 2 units below is
// reported.
TEST_F(PhysicsRaycastTest, ColliderContainingTheOriginIsNotHit) {
    const RaycastHit hit = physics.Raycast(Vec3(5, 2, 0), kDown, 10);
    EXPECT_EQ(hit.object, GetScene().Find("Under"));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
}

TEST_F(PhysicsRaycastTest, SeesWhatCodeMovedAtTheNextStep) {
    GetScene().Find("Box")->Position(Vec3(0, 1, 0));
    // Moving the object does not reach the world by itself; the step carries it over. The box then
    // spans 0.5 to 1.5 and covers the tile for this ray.
    StepPhysics();
    EXPECT_EQ(physics.Raycast(Vec3(0, 5, 0), kDown, 10).object, GetScene().Find("Box"));
}

// Neither a zero vector nor one with NAN can be turned into a unit direction, so both throw
// instead of returning a miss.
TEST_F(PhysicsRaycastTest, RefusesABadDirection) {
    EXPECT_THROW(physics.Raycast(Vec3(0), Vec3(0), 1), std::invalid_argument);
    EXPECT_THROW(physics.Raycast(Vec3(0), Vec3(NAN, 0, 0), 1), std::invalid_argument);
}

// The module ----------------------------------------------------------------------------------

void BuildTileAndCrate(Scene& scene) {
    auto& tile = scene.CreateObject("Tile");
    tile.AddComponent<BoxCollider>();
    auto& crate = scene.CreateObject("Crate");
    // The crate hangs 2 units clear of the tile's top at 0.5, so it has room to fall, and a ray
    // from above meets it before the tile.
    crate.Position(Vec3(0, 3, 0));
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<platform::RigidBody>();
}

// The inner block ends the module's life while the engine lives on. Its destructor must withdraw
// the service, or the engine would keep a dangling pointer; `Of` then answers null.
TEST(PhysicsModuleTest, ProvidesTheServiceWhileItLives) {
    Engine engine;
    {
        PhysicsModule module(engine);
        EXPECT_EQ(&engine.Service<Physics>(), &module.GetPhysics());
        EXPECT_EQ(Physics::Of(engine), &module.GetPhysics());
    }
    EXPECT_FALSE(engine.HasService<Physics>());
    EXPECT_EQ(Physics::Of(engine), nullptr);
}

// Time left over from a frame has to add up: the first 0.01 s is too short for a step, and the
// second completes one. The first check can demand exact equality because nothing has been written
// back yet.
TEST(PhysicsModuleTest, StepsAtTheEnginesFixedStepAndWritesBodiesBack) {
    Engine engine;
    PhysicsModule module(engine);
    engine.LoadScene(BuildTileAndCrate);
    GameObject& crate = *engine.GetScene().Find("Crate");
    engine.RunFrame(0.01f);
    EXPECT_EQ(crate.Position().y, 3.0f) << "no physics step in the first 0.01 s";
    engine.RunFrame(0.01f);
    EXPECT_LT(crate.Position().y, 3.0f);
}

// The scene is already running when the module arrives, so the module must pick up the existing
// colliders itself: one for the tile and one for the crate.
TEST(PhysicsModuleTest, ModuleCreatedAfterTheSceneTakesItsColliders) {
    Engine engine;
    engine.LoadScene(BuildTileAndCrate);
    PhysicsModule module(engine);
    EXPECT_EQ(module.GetPhysics().ObjectCount(), 2u);
    EXPECT_EQ(module.GetPhysics().Raycast(Vec3(0, 10, 0), kDown, 20).object,
              engine.GetScene().Find("Crate"));
}

TEST(PhysicsModuleTest, ModuleGoneBeforeTheSceneLeavesItsComponentsHarmless) {
    Engine engine;
    // Held by pointer so that it can be destroyed while the engine and its scene are still alive.
    auto module = std::make_unique<PhysicsModule>(engine);
    engine.LoadScene([](Scene& scene) {
        BuildTileAndCrate(scene);
        scene.CreateObject("Rig").AddComponent<platform::CharacterController>();
    });
    module.reset();
    GameObject& rig = *engine.GetScene().Find("Rig");
    EXPECT_THROW(rig.GetComponent<platform::CharacterController>()->Move(Vec3(1, 0, 0)),
                 std::logic_error);
    // Deactivating one object and destroying another sends their components through shutdown with
    // no world to leave. A frame runs after each to let that work finish.
    engine.GetScene().Find("Crate")->SetActive(false);
    engine.RunFrame(0.02f);
    engine.Destroy(rig);
    engine.RunFrame(0.02f);
}

// The second scene holds one collider. A count of 3 would mean that the tile and crate of the
// first had stayed behind.
TEST(PhysicsModuleTest, SceneLoadClearsTheWorld) {
    Engine engine;
    PhysicsModule module(engine);
    engine.LoadScene(BuildTileAndCrate);
    engine.LoadScene([](Scene& scene) { scene.CreateObject("Lone").AddComponent<BoxCollider>(); });
    EXPECT_EQ(module.GetPhysics().ObjectCount(), 1u);
}

}  // namespace
