// What the world holds for its work: which pairs the broadphase keeps, and which shapes identical
// colliders share.
#include <gtest/gtest.h>

#include "case_name.h"
#include "physics_fixture.h"

namespace {

using platform::CharacterController;
using platform::GameObject;
using platform::HexPrismCollider;
using platform::Scene;
using platform::SphereCollider;
using platform::Vec3;

struct GapCase {
    const char* name;
    /// Height of the volume's lowest point over the floor's top face.
    float gap;
    std::size_t pairs;
};

class PhysicsFloorPairTest : public PhysicsFixture,
                             public ::testing::WithParamInterface<GapCase> {};

// A character's volume near the floor is paired with the tiles it reaches and no other: a pair
// whose shapes stay apart would cost a contact test every step for nothing.
TEST_P(PhysicsFloorPairTest, VolumeIsPairedOnlyWithTilesItReaches) {
    const GapCase& c = GetParam();
    GameObject* volume = nullptr;
    Build([&](Scene& scene) {
        for (int i = -1; i <= 1; ++i) Tile(scene, "Floor", 2.0f * static_cast<float>(i), 0.0f);
        GameObject& rig = scene.CreateObject("Rig");
        rig.Position(Vec3(0, 0.02f, 0));
        rig.AddComponent<CharacterController>().center = Vec3(0, 1, 0);
        volume = &scene.CreateObject("Zone", &rig);
        volume->Position(Vec3(0, 0.5f + c.gap, 0));
        auto& sphere = volume->AddComponent<SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = 0.5f;
    });
    StepPhysics(2);
    EXPECT_EQ(physics.BroadphasePairCount(*volume), c.pairs);
}

INSTANTIATE_TEST_SUITE_P(Gaps, PhysicsFloorPairTest,
                         ::testing::Values(GapCase{"RestingAbove", 0.11f, 0},
                                           GapCase{"JustAbove", 0.01f, 1},
                                           GapCase{"DippingIn", -0.05f, 1}),
                         test_support::CaseName());

// Identical tiles share one shape; a different size or scale is a shape of its own.
TEST_F(PhysicsFixture, IdenticalCollidersShareOneShape) {
    HexPrismCollider* other = nullptr;
    Build([&](Scene& scene) {
        Tile(scene, "A", 0, 0);
        Tile(scene, "B", 2, 0);
        Tile(scene, "C", 4, 0);
    });
    EXPECT_EQ(physics.ShapeCount(), 1u);

    GameObject& wide = engine.GetScene().CreateObject("Wide");
    wide.AddComponent<HexPrismCollider>().radius = 2.0f;
    GameObject& scaled = engine.GetScene().CreateObject("Scaled");
    scaled.LocalScale(Vec3(2, 1, 2));
    other = &scaled.AddComponent<HexPrismCollider>();
    other->radius = 1.0f;
    StepPhysics(1);
    EXPECT_EQ(physics.ShapeCount(), 3u);

    // A shape no collider uses any longer is let go.
    engine.Destroy(wide);
    engine.Destroy(scaled);
    StepPhysics(1);
    EXPECT_EQ(physics.ShapeCount(), 1u);
}

}  // namespace
