// Ranges and directions between scene objects.
#include "framework/extensions/math_extentions.h"

#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace {

using platform::Vec3;
using Vennor::Extensions::MathExtentions;

// Checks the position of a value within a range, and the direction vectors between two scene
// objects. The percent is a fraction measured from the minimum: 3 in 2 to 6 gives (3 - 2) / (6 -
// 2) = 0.25. The direction tests share a fixture that places one object under a moved parent, and
// each test positions the other.
TEST(MathExtentionsTest, PercentOfValueInRangeIsNotClamped) {
    struct Case {
        float value, min, max, expected;
    };
    for (const Case& c : std::vector<Case>{
             {5, 0, 10, 0.5f}, {15, 0, 10, 1.5f}, {-2, 0, 4, -0.5f}, {3, 2, 6, 0.25f}})
        EXPECT_FLOAT_EQ(MathExtentions::GetPercentOfValueInRange(c.value, c.min, c.max), c.expected)
            << c.value << " in [" << c.min << ", " << c.max << "]";
}

class MathExtentionsDirections : public SceneFixture {
protected:
    platform::GameObject* from = nullptr;
    platform::GameObject* to = nullptr;

    MathExtentionsDirections() {
        Build([this](platform::Scene& scene) {
            platform::GameObject& parent = scene.CreateObject("Parent");
            // Puts From at world (1, 1, 1) while its local position stays zero; using local
            // positions would turn the expected (3, 4, 0) into (4, 5, 1).
            parent.LocalPosition({1.0f, 1.0f, 1.0f});
            from = &scene.CreateObject("From", &parent);
            to = &scene.CreateObject("To");
        });
    }
    static void ExpectVec(const Vec3& actual, const Vec3& expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
    }
};

TEST_F(MathExtentionsDirections, DirectionsUseWorldPositions) {
    to->LocalPosition({4.0f, 5.0f, 1.0f});  // 3 along x and 4 along y from `from` at (1, 1, 1)

    ExpectVec(MathExtentions::GetDirection(*from, *to), {3, 4, 0}, "direction");
    // The length is 5, giving 3 / 5 and 4 / 5.
    ExpectVec(MathExtentions::GetDirectionNormalized(*from, *to), {0.6f, 0.8f, 0}, "normalized");
    ExpectVec(MathExtentions::GetDirectionIgnoreY(*from, *to), {3, 0, 0}, "ignoring y");
    // y is dropped before scaling; dropping it afterwards would leave (0.6, 0, 0).
    ExpectVec(MathExtentions::GetDirectionNormalizedIgnoreY(*from, *to), {1, 0, 0},
              "normalized ignoring y");
}

TEST_F(MathExtentionsDirections, CoincidingPositionsGiveAZeroDirectionNotNaN) {
    // Only y differs, so the flattened vector has length 0 and dividing by it would give NaN.
    to->LocalPosition({1.0f, 7.0f, 1.0f});

    ExpectVec(MathExtentions::GetDirectionNormalizedIgnoreY(*from, *to), {0, 0, 0},
              "straight above");
    to->LocalPosition({1.0f, 1.0f, 1.0f});
    ExpectVec(MathExtentions::GetDirectionNormalized(*from, *to), {0, 0, 0}, "same place");
}

}  // namespace
