// A trigger of each shape meets a solid of each shape at its surface: a hair above it reports
// nothing, a hair into it an enter, and back out an exit, whichever test the pair of shapes
// takes inside the world.
#include <gtest/gtest.h>

#include <functional>

#include "physics_fixture.h"

namespace {

using platform::BoxCollider;
using platform::CapsuleCollider;
using platform::Collider;
using platform::GameObject;
using platform::HexPrismCollider;
using platform::RigidBody;
using platform::Scene;
using platform::SphereCollider;
using platform::Vec3;

/// A shape, put on an object, and how far below the object's position it reaches.
struct ShapeKind {
    const char* name;
    std::function<Collider&(GameObject&)> add;
    float below;
};

const ShapeKind kSphere{"Sphere",
                        [](GameObject& o) -> Collider& {
                            return o.AddComponent<SphereCollider>();  // radius 0.5
                        },
                        0.5f};
const ShapeKind kBox{
    "Box", [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); }, 0.5f};
/// A box turned 45 degrees about `axis` stands on an edge, 1/sqrt(2) below its centre; a box on
/// a Z edge over one on an X edge meets it edge across edge, where only the cross of the two
/// edges tells them apart.
ShapeKind BoxOnEdge(const char* name, const Vec3& axis) {
    return {name,
            [axis](GameObject& o) -> Collider& {
                o.Rotation(glm::angleAxis(glm::radians(45.0f), axis));
                return o.AddComponent<BoxCollider>();
            },
            0.70710678f};
}
const ShapeKind kBoxOnZEdge = BoxOnEdge("BoxOnZEdge", Vec3(0, 0, 1));
const ShapeKind kBoxOnXEdge = BoxOnEdge("BoxOnXEdge", Vec3(1, 0, 0));
const ShapeKind kCapsule{"Capsule",
                         [](GameObject& o) -> Collider& {
                             return o.AddComponent<CapsuleCollider>();  // radius 0.5, height 2
                         },
                         1.0f};
const ShapeKind kHex{"Hex",
                     [](GameObject& o) -> Collider& {
                         return o.AddComponent<HexPrismCollider>();  // corner 1, height 1
                     },
                     0.5f};

struct ShapePair {
    ShapeKind trigger;
    ShapeKind solid;
};

class PhysicsTriggerShapeTest : public PhysicsFixture,
                                public ::testing::WithParamInterface<ShapePair> {};

TEST_P(PhysicsTriggerShapeTest, OverlapBeginsAndEndsAtTheSurface) {
    constexpr float kHair = 0.02f;
    const ShapePair& c = GetParam();
    GameObject* mover = nullptr;
    Build([&](Scene& scene) {
        // The solid's top at height 0; the trigger rides a kinematic body above it.
        GameObject& solid = scene.CreateObject("Solid");
        solid.Position(Vec3(0, -c.solid.below, 0));
        c.solid.add(solid);
        mover = &scene.CreateObject("Mover");
        mover->AddComponent<RigidBody>().isKinematic = true;
        c.trigger.add(*mover).isTrigger = true;
    });
    ContactLog& log = Listen(*mover);
    auto bottomAt = [&](float height) { mover->Position(Vec3(0, height + c.trigger.below, 0)); };
    bottomAt(kHair);
    StepPhysics(2);
    EXPECT_TRUE(log.entries.empty());
    bottomAt(-kHair);
    StepPhysics(1);
    EXPECT_EQ(log.entries, (std::vector<ContactLog::Entry>{{"enter", "Solid", 3}}));
    bottomAt(kHair);
    StepPhysics(1);
    EXPECT_EQ(log.entries.back(), (ContactLog::Entry{"exit", "Solid", 4}));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsTriggerShapeTest,
    ::testing::Values(ShapePair{kSphere, kHex}, ShapePair{kCapsule, kHex}, ShapePair{kBox, kHex},
                      ShapePair{kCapsule, kBox}, ShapePair{kCapsule, kCapsule},
                      ShapePair{kSphere, kCapsule}, ShapePair{kSphere, kBox}, ShapePair{kBox, kBox},
                      ShapePair{kBoxOnZEdge, kBox}, ShapePair{kBox, kBoxOnXEdge},
                      ShapePair{kBoxOnZEdge, kBoxOnXEdge}, ShapePair{kHex, kSphere}),
    [](const auto& test) {
        return std::string(test.param.trigger.name) + "On" + test.param.solid.name;
    });

}  // namespace
