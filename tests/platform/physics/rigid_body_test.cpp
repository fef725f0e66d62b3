// Rigid bodies: falling and resting, kinematic bodies following their transform, switching
// between the two, and bodies left without support.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_name.h"
#include "physics_fixture.h"

namespace {

using platform::BoxCollider;
using platform::GameObject;
using platform::RigidBody;
using platform::Scene;
using platform::SphereCollider;
using platform::Vec3;

/// A body dropped onto a tile whose top is at height 0, and where its origin comes to rest.
struct RestCase {
    const char* name;
    std::function<void(GameObject&)> shape;
    // Equals the distance from the origin down to the lowest point of the shape. OffsetBox has its
    // bottom at +0.5, so the origin rests below the surface at -0.5; the lower of the TwoBoxes
    // ends at -1.5, which gives 1.5.
    float restHeight;
};

class PhysicsRestTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

// Runs in two halves of 3 seconds each: the first covers the fall, which takes under a second, and
// the settling; the second gives the body time to fall asleep.
TEST_P(PhysicsRestTest, FallsAndComesToRestOnAHexTile) {
    GameObject* crate = nullptr;
    GameObject* tile = nullptr;
    Build([&](Scene& scene) {
        tile = &Tile(scene, "Tile", 0, 0);
        crate = &scene.CreateObject("Crate");
        crate->Position(Vec3(0, 3, 0));
        crate->AddComponent<RigidBody>();
        GetParam().shape(*crate);
    });
    // Both receivers are attached before the first step, so the landing cannot be missed, and each
    // side's report is checked.
    ContactLog& crateLog = Listen(*crate);
    ContactLog& tileLog = Listen(*tile);

    StepPhysics(150);
    const auto* body = crate->GetComponent<RigidBody>();
    EXPECT_NEAR(crate->Position().y, GetParam().restHeight, 0.03f);
    // A hard landing may turn and shift it a little, but it stays on its tile.
    EXPECT_LT(glm::length(Vec3(crate->Position().x, 0, crate->Position().z)), 0.3f);
    EXPECT_LT(glm::length(body->Velocity()), 0.05f);
    // The step is copied from the log itself because the landing time depends on the shape. What
    // is compared is that there is exactly one report, its kind and the other object. Two
    // colliders on one body must therefore still count as one touch.
    EXPECT_EQ(crateLog.entries,
              (std::vector<ContactLog::Entry>{{"collide", "Tile", crateLog.entries[0].step}}));
    EXPECT_EQ(tileLog.Count("collide"), 1);
    EXPECT_EQ(tileLog.entries[0].other, "Crate");

    StepPhysics(150);
    EXPECT_TRUE(body->IsSleeping());
    // Falling asleep must not look like losing contact.
    EXPECT_EQ(crateLog.Count("part"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsRestTest,
    ::testing::Values(
        RestCase{"Box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, 0.5f},
        RestCase{"ScaledBox",
                 [](GameObject& o) {
                     o.AddComponent<BoxCollider>();
                     // The unit box becomes 2 high, so its origin rests at 1.
                     o.LocalScale(Vec3(0.5f, 2.0f, 0.5f));
                 },
                 1.0f},
        RestCase{"Sphere", [](GameObject& o) { o.AddComponent<SphereCollider>().radius = 0.3f; },
                 0.3f},
        RestCase{"OffsetBox",
                 [](GameObject& o) { o.AddComponent<BoxCollider>().center = Vec3(0, 1, 0); },
                 -0.5f},
        RestCase{"TwoBoxes",
                 [](GameObject& o) {
                     o.AddComponent<BoxCollider>();
                     o.AddComponent<BoxCollider>().center = Vec3(0, -1, 0);
                 },
                 1.5f}),
    test_support::CaseName());

// Shares one crate above one tile. The pointers are filled by BuildCrate, so a test has to call it
// before using them.
class PhysicsBodyTest : public PhysicsFixture {
protected:
    GameObject* crate = nullptr;
    RigidBody* body = nullptr;

    /// A crate on a tile at the origin, with `kinematic` bodies not simulated.
    void BuildCrate(bool kinematic, const Vec3& at) {
        Build([&](Scene& scene) {
            Tile(scene, "Tile", 0, 0);
            crate = &scene.CreateObject("Crate");
            crate->Position(at);
            body = &crate->AddComponent<RigidBody>();
            // Written as a plain field while the scene is being built; the tests that switch at
            // run time call IsKinematic() instead.
            body->isKinematic = kinematic;
            crate->AddComponent<BoxCollider>();
        });
    }
};

// The platform is 0.5 high with its top at 0.5, and the box has half size 0.25, so it settles at
// 0.75. Raised by 1 in total, they must end at 1.25 and 1.75. A kinematic body that jumped without
// pushing would leave the box behind.
TEST_F(PhysicsBodyTest, KinematicBodyFollowsItsTransformAndCarriesWhatRestsOnIt) {
    BuildCrate(true, Vec3(0, 0.25f, 0));
    crate->LocalScale(Vec3(1.5f, 0.5f, 1.5f));
    GameObject& box = GetScene().CreateObject("Box");
    box.Position(Vec3(0, 1.0f, 0));
    box.AddComponent<BoxCollider>().size = Vec3(0.5f);
    box.AddComponent<RigidBody>();
    StepPhysics(50);
    EXPECT_NEAR(box.Position().y, 0.75f, 0.03f);

    // Lifted by code a little every step, as a tween would, the platform carries the box.
    for (int i = 1; i <= 50; ++i) {
        // Each step lifts the platform by 0.02, which is 1 unit per second at this step length,
        // slow enough for the box to stay in contact.
        crate->Position(Vec3(0, 0.25f + 0.02f * static_cast<float>(i), 0));
        StepPhysics();
    }
    EXPECT_NEAR(crate->Position().y, 1.25f, 1e-5f);
    EXPECT_NEAR(box.Position().y, 1.75f, 0.05f);
    // At x = 0.6 the ray passes the box, which ends at 0.25, and meets the platform, which reaches
    // 0.75. This shows that the collider moved along with the transform.
    const platform::RaycastHit hit = physics.Raycast(Vec3(0.6f, 5, 0), -platform::kUp, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object, crate);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

// The comparisons are exact: a kinematic body is not simulated, so not even a rounding error may
// reach its transform.
TEST_F(PhysicsBodyTest, KinematicBodyIgnoresGravity) {
    BuildCrate(true, Vec3(0, 3, 0));
    StepPhysics(50);
    EXPECT_EQ(crate->Position(), Vec3(0, 3, 0));
    EXPECT_EQ(body->Velocity(), Vec3(0.0f));
}

TEST_F(PhysicsBodyTest, SwitchedToSimulationFallsFromWhereItStandsAtRest) {
    BuildCrate(true, Vec3(0, 2, 0));
    // Moved fast by code just before the switch: none of that speed carries over.
    for (int i = 0; i < 5; ++i) {
        // Half a unit per step amounts to 25 units per second. The last move leaves the crate at x
        // = 2, where it must still be after the fall.
        crate->Position(Vec3(0.5f * static_cast<float>(i), 2, 0));
        StepPhysics();
    }
    body->IsKinematic(false);
    // Read before any step has run, so the switch itself has to clear the speed.
    EXPECT_EQ(body->Velocity(), Vec3(0.0f));
    // With n = 10 the sum is 55, so the fall is 9.81 * 0.0004 * 55, about 0.216, and the crate
    // ends near 1.784. Its bottom is still well above the tile's height, so no contact disturbs
    // the figure.
    StepPhysics(10);
    // Semi-implicit Euler: after n steps the body has fallen g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(crate->Position().y, 2.0f - 9.81f * kStep * kStep * 55.0f, 1e-3f);
    EXPECT_NEAR(crate->Position().x, 2.0f, 1e-4f);

    // By now the crate falls at nearly 2 units per second. Switching back must drop that speed at
    // once, so its position is compared exactly.
    body->IsKinematic(true);
    const Vec3 held = crate->Position();
    StepPhysics(10);
    EXPECT_EQ(crate->Position(), held);
}

TEST_F(PhysicsBodyTest, VelocitySetRightAfterTheSwitchIsKept) {
    BuildCrate(true, Vec3(0, 5, 0));
    // Without gravity the set velocity is the only thing that moves the crate: 50 steps of 0.02 s
    // at 1 unit per second make exactly 1 unit, with nothing lost to damping.
    body->useGravity = false;
    body->IsKinematic(false);
    body->Velocity(Vec3(1, 0, 0));
    StepPhysics(50);
    EXPECT_NEAR(crate->Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(crate->Position().y, 5.0f, 1e-5f);
}

TEST_F(PhysicsBodyTest, FieldWrittenDirectlyTakesEffectAtTheNextStep) {
    BuildCrate(false, Vec3(0, 3, 0));
    // The field is written before the first step, so the crate must not fall even once; 20
    // simulated steps would take it down by about 0.82.
    body->isKinematic = true;
    StepPhysics(20);
    EXPECT_EQ(crate->Position(), Vec3(0, 3, 0));
}

/// What takes the support away from a body asleep on its tile.
struct SupportCase {
    const char* name;
    std::function<void(GameObject& tile)> remove;
};

class PhysicsSupportTest : public PhysicsBodyTest,
                           public ::testing::WithParamInterface<SupportCase> {};

// A sleeping body is left out of the simulation, so taking its support away must also wake it. 25
// steps of free fall cover about 1.27 units, from 0.5 to well below -0.2; a body that slept on
// would stay at 0.5.
TEST_P(PhysicsSupportTest, SleepingBodyFallsWhenItsTileGoes) {
    BuildCrate(false, Vec3(0, 1, 0));
    // Five seconds cover the short drop of 0.5 and the time at rest needed before the body sleeps.
    // The assertion matters, since a body still awake would fall anyway and prove nothing.
    StepPhysics(250);
    ASSERT_TRUE(body->IsSleeping());
    GetParam().remove(*GetScene().Find("Tile"));
    StepPhysics(25);
    EXPECT_LT(crate->Position().y, -0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Removals, PhysicsSupportTest,
    ::testing::Values(SupportCase{"Deactivated", [](GameObject& tile) { tile.SetActive(false); }},
                      SupportCase{"ColliderOff",
                                  [](GameObject& tile) {
                                      tile.GetComponent<platform::Collider>()->Enabled(false);
                                  }},
                      SupportCase{"MovedDown",
                                  [](GameObject& tile) { tile.Position(Vec3(0, -5, 0)); }},
                      SupportCase{"MadeATrigger",
                                  [](GameObject& tile) {
                                      auto* collider = tile.GetComponent<platform::Collider>();
                                      collider->isTrigger = true;
                                      // Tells the collider about the field written directly above,
                                      // so that it stops holding the crate.
                                      collider->FieldsChanged();
                                  }}),
    test_support::CaseName());

// The crate starts touching the tile, so contact is made within the first 5 steps. The parting
// must be reported in the very step after the jump, number 6, although the two never moved apart
// gradually.
TEST_F(PhysicsBodyTest, TeleportedBodyPartsFromWhatItTouched) {
    BuildCrate(false, Vec3(0, 0.5f, 0));
    ContactLog& log = Listen(*crate);
    StepPhysics(5);
    ASSERT_EQ(log.Count("collide"), 1);
    crate->Position(Vec3(10, 10, 0));
    StepPhysics(1);
    EXPECT_EQ(log.entries.back(), (ContactLog::Entry{"part", "Tile", steps}));
}

TEST_F(PhysicsBodyTest, MoreRestingContactsThanBulletsPoolsHoldAllHold) {
    // Bullet keeps a few hundred contact manifolds in a pool made up front; the ones past it
    // come from the heap and hold as well.
    constexpr int kSide = 28;
    std::vector<GameObject*> crates;
    Build([&](Scene& scene) {
        GameObject& floor = scene.CreateObject("Floor");
        floor.AddComponent<BoxCollider>();
        floor.LocalScale(Vec3(40.0f, 1.0f, 40.0f));
        floor.Position(Vec3(0, -0.5f, 0));
        // Lays out 784 crates in rows of 28, one unit apart and half a unit wide, so they never
        // touch each other and each needs its own contact with the floor. They span -14 to 13,
        // inside the floor's 20 units to either side. Starting heights vary from 0.3 to 0.36, so
        // the crates do not all land in the same step.
        for (int i = 0; i < kSide * kSide; ++i) {
            GameObject& box = scene.CreateObject("Crate");
            box.Position(Vec3(static_cast<float>(i % kSide - kSide / 2),
                              0.3f + 0.01f * static_cast<float>(i % 7),
                              static_cast<float>(i / kSide - kSide / 2)));
            box.LocalScale(Vec3(0.5f));
            box.AddComponent<RigidBody>();
            box.AddComponent<BoxCollider>();
            crates.push_back(&box);
        }
    });
    StepPhysics(60);
    int resting = 0;
    // A crate of half size 0.25 rests at that height; one without a working contact would have
    // dropped far through the floor after 1.2 s. Counting them gives one clear figure instead of
    // hundreds of failures.
    for (const GameObject* box : crates) resting += std::abs(box->Position().y - 0.25f) < 0.02f;
    EXPECT_EQ(resting, kSide * kSide);
}

// The setter throws and leaves the mass at 1, while a bad value in the field must not stop the
// simulation: 10 steps still bring the crate down by about 0.216, below 2.9.
TEST_F(PhysicsBodyTest, NonPositiveMassIsRefused) {
    BuildCrate(false, Vec3(0, 3, 0));
    EXPECT_THROW(body->Mass(0.0f), std::invalid_argument);
    EXPECT_THROW(body->Mass(-1.0f), std::invalid_argument);
    EXPECT_EQ(body->Mass(), 1.0f);

    // Written directly, a bad mass is logged and the body keeps its old one and keeps falling.
    body->mass = 0.0f;
    StepPhysics(10);
    EXPECT_LT(crate->Position().y, 2.9f);
}

}  // namespace
