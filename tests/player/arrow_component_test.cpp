// The guiding arrow: hovering over its follow target and pointing at its look-at target.
#include <gtest/gtest.h>

#include <cmath>

#include "allocation_counter.h"
#include "platform/tween/tween_engine.h"
#include "player/arrow_component.h"
#include "scene_fixture.h"

namespace {

using platform::Vec3;

// Runs the arrow in a small scene: tests set or leave out its targets, step frames and read the
// transform of the arrow's own object. BuildArrow has to run first, because the three pointers are
// null until then and refer to the scene built last. Following shows in the position after one
// step, while pointing goes through a tween and needs a second.
class ArrowComponentTest : public SceneFixture {
protected:
    ArrowComponent* arrow = nullptr;
    platform::GameObject* follow = nullptr;
    platform::GameObject* goal = nullptr;

    void BuildArrow() {
        Build([&](platform::Scene& scene) {
            arrow = &scene.CreateObject("Arrow").AddComponent<ArrowComponent>();
            follow = &scene.CreateObject("Character");
            follow->Position(Vec3(2.0f, 0.0f, 1.0f));
            goal = &scene.CreateObject("Goal");
        });
    }
    platform::GameObject& Object() { return arrow->Owner(); }
};

TEST_F(ArrowComponentTest, HoversAboveTheFollowTargetAsItMoves) {
    BuildArrow();
    arrow->SetFollowTarget(follow);
    Step();
    EXPECT_EQ(Object().Position(), Vec3(2.0f, 3.4f, 1.0f));
    follow->Position(Vec3(-1.0f, 0.5f, 4.0f));
    Step();
    // The offset is added to the target's own height: 0.5 + 3.4 = 3.9. x and z are taken over
    // unchanged.
    EXPECT_EQ(Object().Position(), Vec3(-1.0f, 3.9f, 4.0f));
    EXPECT_EQ(arrow->Target(), follow);
}

TEST_F(ArrowComponentTest, FollowHeightSwitchesBetweenUpgradeAndNormal) {
    BuildArrow();
    arrow->normalOffset = 2.5f;
    arrow->SetFollowTargetUpgrade(follow);
    // Checked before any Step: the call itself switches the height.
    EXPECT_FLOAT_EQ(arrow->verticalOffset, 1.4f);
    arrow->SetFollowTarget(follow);
    EXPECT_FLOAT_EQ(arrow->verticalOffset, 2.5f);
    Step();
    EXPECT_FLOAT_EQ(Object().Position().y, 2.5f);
}

struct PointCase {
    const char* name;
    bool ignoreYAxis;
    Vec3 forward;
};

TEST_F(ArrowComponentTest, PointsAtAFarLowTargetLevelOrDirectly) {
    const PointCase cases[] = {
        {"ignoring the vertical stays level", true, Vec3(1.0f, 0.0f, 0.0f)},
        {"with the vertical looks down at it", false, glm::normalize(Vec3(10.0f, -50.0f, 0.0f))},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so the second does not start from the turn the first one
        // made.
        BuildArrow();
        // The target lies 10 across and 50 down, about 50.99 away, so the direct direction is
        // (0.196, -0.981, 0). With y left out only (1, 0, 0) remains.
        goal->Position(Vec3(10.0f, -50.0f, 0.0f));
        arrow->SetIgnoreAxis(c.ignoreYAxis);
        arrow->SetLookAtTarget(goal);
        Step(2);  // the turn made after one frame's work plays in the next frame's tween pass
        const Vec3 forward = Object().Forward();
        EXPECT_NEAR(forward.x, c.forward.x, 1e-4f);
        EXPECT_NEAR(forward.y, c.forward.y, 1e-4f);
        EXPECT_NEAR(forward.z, c.forward.z, 1e-4f);
    }
}

TEST_F(ArrowComponentTest, WithoutTargetsStaysWhereItIs) {
    BuildArrow();
    Object().Position(Vec3(5.0f, 6.0f, 7.0f));
    const platform::Quat rotation = Object().Rotation();
    Step(10);
    // Exact comparison, so even a tiny drift over the ten frames would fail.
    EXPECT_EQ(Object().Position(), Vec3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(Object().Rotation(), rotation);
}

TEST_F(ArrowComponentTest, OneTurnPerFrameKeepsTheTweenPoolSteadyAndAllocatesNothing) {
    BuildArrow();
    arrow->SetFollowTarget(follow);
    arrow->SetLookAtTarget(goal);
    // Ten warm-up frames let the pool reach its working size before it is taken as the baseline.
    Step(10);
    const std::size_t pool = engine.Tweens().PoolSize();
    test_support::AllocationCounter counter;
    for (int frame = 0; frame < 600; ++frame) {
        // The goal swings 10 units to either side, so the direction keeps changing and new turns
        // are needed throughout the measured frames.
        goal->Position(Vec3(std::sin(frame * 0.1f) * 10.0f, 0.0f, 8.0f));
        Step();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(engine.Tweens().PoolSize(), pool);
    // Turns must not pile up: after 600 frames at most the latest one may still be running.
    EXPECT_LE(engine.Tweens().ActiveCount(), 1u);
}

}  // namespace
