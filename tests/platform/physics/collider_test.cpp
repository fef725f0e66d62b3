// Collider shapes: their sizes, centres, the object's scale and rotation, seen by ray casts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "case_name.h"
#include "physics_fixture.h"

namespace {

using platform::BoxCollider;
using platform::CapsuleCollider;
using platform::GameObject;
using platform::HexPrismCollider;
using platform::Scene;
using platform::SphereCollider;
using platform::Vec3;

/// A shape at the origin, and what a ray straight down at (x, z) finds on it.
struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> make;
    float x, z;
    /// Height of the surface hit, or NAN when the ray misses.
    float top;
};

// Builds one shape per case and casts one ray at it, so the expected heights can be worked out by
// hand from half sizes, radii and scale. Cases come in pairs just inside and just outside an edge,
// which pins that edge down from both sides.
class PhysicsShapeTest : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

// The ray starts at height 10 and is 20 long, so it ends at -10 and passes right through these
// shapes, the tallest of which reaches 3.
TEST_P(PhysicsShapeTest, RayDownFindsTheSurfaceWhereTheFieldsPutIt) {
    const ShapeCase& c = GetParam();
    Build([&](Scene& scene) { c.make(scene.CreateObject("Shape")); });
    const platform::RaycastHit hit = physics.Raycast(Vec3(c.x, 10, c.z), Vec3(0, -1, 0), 20);
    // NAN never compares equal, not even to itself, so a case that expects a miss has to be
    // recognised with isnan.
    if (std::isnan(c.top)) {
        EXPECT_FALSE(hit) << "hit at height " << hit.point.y;
    } else {
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit.point.y, c.top, 2e-3f);
    }
}

// Returns a builder that adds the collider, lets `set` fill in its fields, then scales and turns
// the object. The lambda captures by copy because it is stored in a case and runs long after this
// call has returned. The collider type is named at each call, since it cannot be deduced from a
// lambda.
template <typename T>
std::function<void(GameObject&)> Make(std::function<void(T&)> set, Vec3 scale = Vec3(1),
                                      float yaw = 0) {
    return [=](GameObject& object) {
        set(object.AddComponent<T>());
        object.LocalScale(scale);
        object.LocalRotation(platform::EulerDegrees(Vec3(0, yaw, 0)));
    };
}

const auto kBox = Make<BoxCollider>([](BoxCollider& b) { b.size = Vec3(2, 1, 4); });
// Only the scale sizes this box: half sizes become 2, 1 and 0.5, so x = 1.9 hits at height 1 and z
// = 0.6 misses.
const auto kScaledBox = Make<BoxCollider>([](BoxCollider&) {}, Vec3(4, 2, 1));
const auto kSphere = Make<SphereCollider>([](SphereCollider& s) { s.radius = 1; });
// A sphere stays round under uneven scale and takes the largest factor: radius 1 times 3 puts its
// top at 3.
const auto kStretchedSphere =
    Make<SphereCollider>([](SphereCollider& s) { s.radius = 1; }, Vec3(1, 3, 1));
const auto kCapsule = Make<CapsuleCollider>([](CapsuleCollider& c) { c.height = 3; });
// Scaling X alone widens the capsule along Z too, to radius 1, while the height stays 3. The cap's
// centre is then at 1.5 - 1 = 0.5, and at z = 0.9 the surface lies sqrt(1 - 0.81) above it, about
// 0.94.
const auto kWideCapsule =
    Make<CapsuleCollider>([](CapsuleCollider& c) { c.height = 3; }, Vec3(2, 1, 1));
// Corners reach 1 along Z, but the flat sides on X are only sqrt(3) / 2 = 0.866 away, so 0.9 hits
// on Z and misses on X.
const auto kHex = Make<HexPrismCollider>([](HexPrismCollider&) {});
const auto kRaisedHex =
    Make<HexPrismCollider>([](HexPrismCollider& h) { h.center = Vec3(0, 1, 0); });
const auto kScaledHex = Make<HexPrismCollider>([](HexPrismCollider&) {}, Vec3(2, 1, 2));
// A hexagon repeats every 60 degrees, so a turn of 30 swaps corners and flat sides: 0.9 now hits
// on X and misses on Z.
const auto kTurnedHex = Make<HexPrismCollider>([](HexPrismCollider&) {}, Vec3(1), 30);

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsShapeTest,
    ::testing::Values(ShapeCase{"BoxInside", kBox, 0.9f, 1.9f, 0.5f},
                      ShapeCase{"BoxOutside", kBox, 1.1f, 0, NAN},
                      ShapeCase{"ScaledBoxInside", kScaledBox, 1.9f, 0, 1.0f},
                      ShapeCase{"ScaledBoxOutside", kScaledBox, 0, 0.6f, NAN},
                      ShapeCase{"SphereTop", kSphere, 0, 0, 1.0f},
                      ShapeCase{"SphereSide", kSphere, 0.6f, 0, 0.8f},
                      ShapeCase{"SphereUsesLargestScale", kStretchedSphere, 0, 0, 3.0f},
                      ShapeCase{"CapsuleTop", kCapsule, 0, 0, 1.5f},
                      ShapeCase{"CapsuleOutside", kCapsule, 0.6f, 0, NAN},
                      ShapeCase{"CapsuleRadiusScales", kWideCapsule, 0, 0.9f,
                                1.5f - 1.0f + std::sqrt(1.0f - 0.81f)},
                      ShapeCase{"HexTop", kHex, 0, 0, 0.5f},
                      ShapeCase{"HexPointyCornerOnZ", kHex, 0, 0.9f, 0.5f},
                      ShapeCase{"HexFlatSideOnX", kHex, 0.8f, 0, 0.5f},
                      ShapeCase{"HexBeyondFlatSide", kHex, 0.9f, 0, NAN},
                      ShapeCase{"HexCentreOffset", kRaisedHex, 0, 0, 1.5f},
                      ShapeCase{"HexScaled", kScaledHex, 1.6f, 0, 0.5f},
                      ShapeCase{"HexScaledBeyondSide", kScaledHex, 1.8f, 0, NAN},
                      ShapeCase{"HexTurnedCornerOnX", kTurnedHex, 0.9f, 0, 0.5f},
                      ShapeCase{"HexTurnedFlatOnZ", kTurnedHex, 0, 0.9f, NAN}),
    test_support::CaseName());

TEST_F(PhysicsFixture, BadShapeIsRefusedWhenEnabledAndIgnoredWhenWrittenLater) {
    GameObject* box = nullptr;
    Build([&](Scene& scene) {
        box = &scene.CreateObject("Box");
        box->AddComponent<BoxCollider>().size = Vec3(1, -1, 1);
        auto& good = scene.CreateObject("Good");
        // Kept 5 units away, so that a ray at the origin can only meet the refused box.
        good.Position(Vec3(5, 0, 0));
        good.AddComponent<BoxCollider>();
    });
    // Enabling logs the error and leaves the collider out of the world.
    EXPECT_EQ(physics.ObjectCount(), 1u);
    EXPECT_FALSE(physics.Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10));

    // A bad value written while registered keeps the previous shape.
    auto* good = GetScene().Find("Good")->GetComponent<BoxCollider>();
    good->size = Vec3(NAN);
    // The step gives the world its chance to take up the NAN size; the ray below must still find
    // the old top at 0.5.
    StepPhysics();
    const platform::RaycastHit hit = physics.Raycast(Vec3(5, 5, 0), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

}  // namespace
