// The character controller: standing on tiles, sliding along walls, stepping up ledges, ground
// contact, and recovering when something moves into it.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "case_name.h"
#include "physics_fixture.h"

namespace {

using platform::BoxCollider;
using platform::CharacterController;
using platform::GameObject;
using platform::Scene;
using platform::Vec3;

/// Distance between the centres of two pointy-topped tiles side by side along X.
const float kTileSpacing = std::sqrt(3.0f);

class PhysicsControllerTest : public PhysicsFixture {
protected:
    GameObject* rig = nullptr;
    CharacterController* controller = nullptr;

    /// Adds the character at `at`, its capsule (radius 0.5, height 2) standing on its origin.
    void AddRig(Scene& scene, const Vec3& at) {
        rig = &scene.CreateObject("Rig");
        rig->Position(at);
        controller = &rig->AddComponent<CharacterController>();
        controller->center = Vec3(0, 1, 0);
    }

    /// One frame of the game's walking: the step across, and a fall of 9.8 units per second
    /// when the move did not end on ground.
    void Walk(const Vec3& across, float seconds = kFrame) {
        controller->Move(across);
        if (!controller->IsGrounded()) controller->Move(Vec3(0, -9.8f * seconds, 0));
    }

    /// A large flat floor whose top lies at height 0.
    static void Floor(Scene& scene) {
        auto& floor = scene.CreateObject("Floor");
        floor.Position(Vec3(0, -0.5f, 0));
        floor.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
    }
};

TEST_F(PhysicsControllerTest, FallsOntoATileAndStandsOnItGrounded) {
    Build([&](Scene& scene) {
        Tile(scene, "Tile", 0, 0);
        AddRig(scene, Vec3(0, 3, 0));
    });
    Walk(Vec3(0));
    EXPECT_FALSE(controller->IsGrounded());
    EXPECT_NEAR(rig->Position().y, 3.0f - 9.8f * kFrame, 1e-4f);

    for (int frame = 0; frame < 60; ++frame) Walk(Vec3(0));
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(rig->Position().y, controller->skinWidth, 5e-3f);
}

/// Where a single long drop lands: it must never pass through a tile.
struct DropCase {
    const char* name;
    float x, z;
};

class PhysicsDropTest : public PhysicsControllerTest,
                        public ::testing::WithParamInterface<DropCase> {};

TEST_P(PhysicsDropTest, LongDropStopsOnTheTiles) {
    Build([&](Scene& scene) {
        Tile(scene, "Left", 0, 0);
        Tile(scene, "Right", kTileSpacing, 0);
        AddRig(scene, Vec3(GetParam().x, 3, GetParam().z));
    });
    controller->Move(Vec3(0, -50, 0));
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(rig->Position().y, controller->skinWidth, 5e-3f);
}

INSTANTIATE_TEST_SUITE_P(Spots, PhysicsDropTest,
                         ::testing::Values(DropCase{"TileCentre", 0, 0},
                                           DropCase{"Seam", 0.5f * kTileSpacing, 0},
                                           DropCase{"PointyCorner", 0, 0.9f}),
                         test_support::CaseName());

TEST_F(PhysicsControllerTest, WalksAcrossTileSeamsWithoutCatching) {
    Build([&](Scene& scene) {
        for (int i = 0; i < 4; ++i)
            Tile(scene, "Tile" + std::to_string(i), kTileSpacing * static_cast<float>(i), 0);
        AddRig(scene, Vec3(0, 0.5f, 0));
    });
    for (int frame = 0; frame < 10; ++frame) Walk(Vec3(0));
    ASSERT_TRUE(controller->IsGrounded());
    const float height = rig->Position().y;
    for (int frame = 0; frame < 80; ++frame) {
        Walk(Vec3(3.5f * kFrame, 0, 0));
        ASSERT_TRUE(controller->IsGrounded()) << "frame " << frame;
        ASSERT_NEAR(rig->Position().y, height, 1e-3f) << "frame " << frame;
    }
    EXPECT_NEAR(rig->Position().x, 80 * 3.5f * kFrame, 1e-3f);
}

TEST_F(PhysicsControllerTest, SlidesAlongAWallItWalksInto) {
    Build([&](Scene& scene) {
        Floor(scene);
        auto& wall = scene.CreateObject("EdgeWall");
        wall.Position(Vec3(2, 2, 0));
        wall.AddComponent<BoxCollider>().size = Vec3(1, 4, 40);
        AddRig(scene, Vec3(0, 0.1f, 0));
    });
    for (int frame = 0; frame < 5; ++frame) Walk(Vec3(0));
    for (int frame = 0; frame < 30; ++frame) Walk(Vec3(0.1f, 0, 0.1f));
    // The wall's face is at x = 1.5; the capsule keeps its skin from it and slides on along Z.
    EXPECT_NEAR(rig->Position().x, 1.0f - controller->skinWidth, 0.01f);
    EXPECT_NEAR(rig->Position().z, 3.0f, 0.02f);
    EXPECT_TRUE(controller->IsGrounded());
}

/// A tile in the character's way, and whether the character climbs it.
struct LedgeCase {
    const char* name;
    float top;
    float height;
    bool climbs;
};

class PhysicsLedgeTest : public PhysicsControllerTest,
                         public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(PhysicsLedgeTest, StepsUpLedgesNoHigherThanTheStepOffset) {
    Build([&](Scene& scene) {
        Floor(scene);
        Tile(scene, "Ledge", 3, 0, GetParam().top, GetParam().height);
        AddRig(scene, Vec3(0, 0.1f, 0));
    });
    for (int frame = 0; frame < 5; ++frame) Walk(Vec3(0));
    float highest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Walk(Vec3(0.05f, 0, 0));
        highest = std::max(highest, rig->Position().y);
    }
    if (GetParam().climbs) {
        // Standing on it keeps a gap of at most twice the skin width.
        EXPECT_GT(highest, GetParam().top);
        EXPECT_LT(highest, GetParam().top + 2.0f * controller->skinWidth);
        EXPECT_GT(rig->Position().x, 3.0f + 0.5f * kTileSpacing + 0.5f);
    } else {
        // The ledge's near side is at x = 3 - sqrt(3) / 2.
        EXPECT_NEAR(rig->Position().x, 3.0f - 0.5f * kTileSpacing - 0.5f - controller->skinWidth,
                    0.01f);
        EXPECT_LT(highest, 0.05f);
    }
    EXPECT_TRUE(controller->IsGrounded());
}

INSTANTIATE_TEST_SUITE_P(Heights, PhysicsLedgeTest,
                         ::testing::Values(LedgeCase{"Low", 0.2f, 1.0f, true},
                                           LedgeCase{"AboveStepOffset", 0.5f, 1.0f, false},
                                           LedgeCase{"Tall", 3.0f, 4.0f, false}),
                         test_support::CaseName());

TEST_F(PhysicsControllerTest, ClimbsNothingWhileInTheAir) {
    Build([&](Scene& scene) {
        Tile(scene, "Ledge", 1.5f, 0, 1.0f);
        AddRig(scene, Vec3(0, 0.75f, 0));
    });
    // A ledge 0.25 above the feet would be climbed from the ground, but not in mid-air: the
    // capsule's lower cap stops against its top edge.
    controller->Move(Vec3(0.5f, 0, 0));
    EXPECT_FALSE(controller->IsGrounded());
    EXPECT_NEAR(rig->Position().y, 0.75f, 1e-5f);
    const float edge = 1.5f - 0.5f * kTileSpacing;
    EXPECT_LT(rig->Position().x, edge - std::sqrt(0.5f * 0.5f - 0.25f * 0.25f));
}

TEST_F(PhysicsControllerTest, IsPushedOutOfATileThatRisesIntoIt) {
    GameObject* tile = nullptr;
    Build([&](Scene& scene) {
        tile = &Tile(scene, "Tile", 0, 0, -2.0f);
        Floor(scene);
        AddRig(scene, Vec3(0, 0.02f, 0));
    });
    tile->Position(Vec3(0, 0.3f - 0.5f, 0));  // top now 0.3, through the capsule's feet
    StepPhysics();
    Walk(Vec3(0));
    EXPECT_NEAR(rig->Position().y, 0.3f, 0.03f);
    EXPECT_TRUE(controller->IsGrounded());
}

TEST_F(PhysicsControllerTest, BlocksSimulatedBodiesWithoutBeingMoved) {
    GameObject* crate = nullptr;
    Build([&](Scene& scene) {
        AddRig(scene, Vec3(0));
        crate = &scene.CreateObject("Crate");
        crate->Position(Vec3(3, 1, 0));
        crate->AddComponent<BoxCollider>().size = Vec3(0.4f);
        crate->AddComponent<platform::RigidBody>().useGravity = false;
    });
    ContactLog& log = Listen(*rig);
    crate->GetComponent<platform::RigidBody>()->Velocity(Vec3(-5, 0, 0));
    StepPhysics(50);
    EXPECT_GE(crate->Position().x, 0.5f + 0.2f - 0.02f);
    EXPECT_EQ(rig->Position(), Vec3(0));
    ASSERT_GE(log.Count("collide"), 1);
    EXPECT_EQ(log.entries[0].other, "Crate");
}

TEST_F(PhysicsControllerTest, MoveRefusesWithoutAWorldOrWithABadDelta) {
    Build([&](Scene& scene) { AddRig(scene, Vec3(0)); });
    EXPECT_THROW(controller->Move(Vec3(NAN, 0, 0)), std::invalid_argument);
    rig->SetActive(false);
    EXPECT_THROW(controller->Move(Vec3(1, 0, 0)), std::logic_error);
    EXPECT_FALSE(controller->IsGrounded());
}

}  // namespace
