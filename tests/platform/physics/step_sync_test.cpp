// What a step copies into Bullet: the colliders whose objects moved since the step before, and
// nothing of those that stand still.
#include <gtest/gtest.h>

#include <functional>

#include "case_name.h"
#include "physics_fixture.h"

namespace {

using platform::BoxCollider;
using platform::GameObject;
using platform::QueryTriggers;
using platform::RigidBody;
using platform::Scene;
using platform::SphereCollider;
using platform::Vec3;

/// A way of moving a collider, set up at the origin, to x = 5 from game code.
struct MoveCase {
    const char* name;
    /// Builds the collider; returns the object the ray finds once it has moved.
    std::function<GameObject&(Scene&)> build;
    /// Moves it, given the object `build` returned.
    std::function<void(GameObject&)> move;
};

class PhysicsMoveTest : public PhysicsFixture, public ::testing::WithParamInterface<MoveCase> {
protected:
    /// What a ray straight down at x = 5 finds, triggers included.
    GameObject* Below5() const {
        return physics.Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), 20.0f, QueryTriggers::Collide)
            .object;
    }
};

TEST_P(PhysicsMoveTest, MovedColliderIsWhereItsObjectIsAfterTheNextStep) {
    GameObject* probe = nullptr;
    Build([&](Scene& scene) { probe = &GetParam().build(scene); });
    StepPhysics(3);
    ASSERT_EQ(Below5(), nullptr);
    GetParam().move(*probe);
    StepPhysics(1);
    EXPECT_EQ(Below5(), probe);
    EXPECT_GE(physics.SyncedCount(), 1u);
}

GameObject& Box(Scene& scene, const char* name, GameObject* parent = nullptr) {
    GameObject& object = scene.CreateObject(name, parent);
    object.AddComponent<BoxCollider>();
    return object;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PhysicsMoveTest,
    ::testing::Values(
        MoveCase{"Solid", [](Scene& scene) -> GameObject& { return Box(scene, "Box"); },
                 [](GameObject& box) { box.Position(Vec3(5, 0, 0)); }},
        MoveCase{"Trigger",
                 [](Scene& scene) -> GameObject& {
                     GameObject& zone = scene.CreateObject("Zone");
                     zone.AddComponent<SphereCollider>().isTrigger = true;
                     return zone;
                 },
                 [](GameObject& zone) { zone.Position(Vec3(5, 0, 0)); }},
        MoveCase{"KinematicBody",
                 [](Scene& scene) -> GameObject& {
                     GameObject& crate = Box(scene, "Crate");
                     crate.AddComponent<RigidBody>().isKinematic = true;
                     return crate;
                 },
                 [](GameObject& crate) { crate.Position(Vec3(5, 0, 0)); }},
        MoveCase{"ParentMoved",
                 [](Scene& scene) -> GameObject& {
                     return Box(scene, "Child", &scene.CreateObject("Parent"));
                 },
                 [](GameObject& child) { child.Parent()->Position(Vec3(5, 0, 0)); }},
        MoveCase{"GrandparentTurned",
                 [](Scene& scene) -> GameObject& {
                     GameObject& top = scene.CreateObject("Top");
                     GameObject& arm = scene.CreateObject("Arm", &top);
                     arm.LocalPosition(Vec3(0, 0, 5));
                     return Box(scene, "Hand", &arm);
                 },
                 [](GameObject& hand) {
                     hand.Parent()->Parent()->Rotation(platform::EulerDegrees({0, 90, 0}));
                 }},
        MoveCase{"Reparented",
                 [](Scene& scene) -> GameObject& {
                     scene.CreateObject("Away").Position(Vec3(5, 0, 0));
                     return Box(scene, "Box");
                 },
                 [](GameObject& box) { box.SetParent(box.GetScene()->Find("Away"), false); }},
        MoveCase{"Scaled",
                 [](Scene& scene) -> GameObject& {
                     GameObject& box = Box(scene, "Box");
                     box.Position(Vec3(2, 0, 0));
                     return box;
                 },
                 [](GameObject& box) { box.LocalScale(Vec3(8, 1, 1)); }}),
    test_support::CaseName());

// Tiles, a wall and a body asleep on them cost a step nothing once at rest; moving one tile
// copies that one alone, once.
TEST_F(PhysicsFixture, StandingCollidersAreNotCopied) {
    GameObject* crate = nullptr;
    Build([&](Scene& scene) {
        for (int i = 0; i < 10; ++i) Tile(scene, "Tile", 2.0f * static_cast<float>(i), 0.0f);
        Box(scene, "Wall").Position(Vec3(0, 1, 3));
        crate = &Box(scene, "Crate");
        crate->Position(Vec3(0, 1, 0));
        crate->AddComponent<RigidBody>();
    });
    StepPhysics(1);
    EXPECT_EQ(physics.SyncedCount(), 0u) << "the falling body moved itself";
    StepPhysics(250);
    ASSERT_TRUE(crate->GetComponent<RigidBody>()->IsSleeping());
    StepPhysics(1);
    EXPECT_EQ(physics.SyncedCount(), 0u);

    GetScene().Find("Wall")->Position(Vec3(0, 1, 4));
    StepPhysics(1);
    EXPECT_EQ(physics.SyncedCount(), 1u);
    StepPhysics(1);
    EXPECT_EQ(physics.SyncedCount(), 0u);
    EXPECT_TRUE(crate->GetComponent<RigidBody>()->IsSleeping());
}

// A trigger moved onto a standing crate by code reports the overlap at the next step, and a
// kinematic crate carried under a moving parent leaves it at the next step.
TEST_F(PhysicsFixture, MovesByCodeAreReportedAtTheNextStep) {
    GameObject* zone = nullptr;
    GameObject* carrier = nullptr;
    Build([&](Scene& scene) {
        zone = &scene.CreateObject("Zone");
        zone->Position(Vec3(-10, 0, 0));
        zone->AddComponent<SphereCollider>().isTrigger = true;
        carrier = &scene.CreateObject("Carrier");
        GameObject& crate = Box(scene, "Crate", carrier);
        crate.AddComponent<RigidBody>().isKinematic = true;
    });
    ContactLog& log = Listen(*zone);
    StepPhysics(2);
    ASSERT_TRUE(log.entries.empty());
    zone->Position(Vec3(0.5f, 0, 0));
    StepPhysics(1);
    EXPECT_EQ(log.entries, (std::vector<ContactLog::Entry>{{"enter", "Crate", 3}}));
    carrier->Position(Vec3(0, 0, 20));
    StepPhysics(1);
    EXPECT_EQ(log.entries.back(), (ContactLog::Entry{"exit", "Crate", 4}));
}

}  // namespace
