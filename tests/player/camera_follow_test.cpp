// The follow camera: where it starts, how it eases after a moving target, and what it does
// without one.
#include "player/camera_follow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// Checks that a follow camera jumps to its target plus an offset, then closes later gaps
// exponentially, and rests when it has no target. BuildFollow creates both objects and leaves
// pointers to them, so a test can move the target, step and read the camera. Easing can be
// measured only after a first step, since that one jumps.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraFollowTest : public SceneFixture {
protected:
    GameObject* target = nullptr;
    GameObject* camera = nullptr;
    CameraFollow* follow = nullptr;

    // The camera starts at x = -50, far from the target, so a jump cannot be mistaken for easing.
    // The target object exists even when `withTarget` is false, ready to be attached later.
    void BuildFollow(float smoothing, bool withTarget = true) {
        Build([&](platform::Scene& scene) {
            target = &scene.CreateObject("Target");
            target->Position(Vec3(2.0f, 1.0f, 3.0f));
            camera = &scene.CreateObject("Camera");
            camera->Position(Vec3(-50.0f, 0.0f, 0.0f));
            camera->LocalRotation(platform::EulerDegrees(Vec3(50.0f, 0.0f, 0.0f)));
            follow = &camera->AddComponent<CameraFollow>();
            follow->offset = Vec3(0.0f, 10.0f, -8.0f);
            follow->smoothing = smoothing;
            if (withTarget) follow->target = target;
        });
    }
};

TEST_F(CameraFollowTest, FirstFrameJumpsToTheOffsetAndKeepsTheRotation) {
    BuildFollow(6.0f);
    const platform::Quat rotation = camera->Rotation();
    Step();
    // (2, 1, 3) + (0, 10, -8): the offset is applied along the world axes, not turned by the
    // camera's 50 degree pitch.
    ExpectNear(camera->Position(), Vec3(2.0f, 11.0f, -5.0f));
    EXPECT_FLOAT_EQ(glm::dot(camera->Rotation(), rotation), 1.0f);
}

TEST_F(CameraFollowTest, EasesAfterAMovedTargetAtTheSameRateWhateverTheFrameTime) {
    // The gap left after t seconds is exp(-smoothing * t) of the jump, for any frame length.
    for (const float frame : {1.0f / 60.0f, 1.0f / 20.0f}) {
        SCOPED_TRACE(frame);
        BuildFollow(4.0f);
        // This step uses up the initial jump, so the move below starts a pure ease.
        Step(1, frame);
        target->Position(target->Position() + Vec3(3.0f, 0.0f, 0.0f));
        // Half a second is 30 frames or 10; rounding keeps a quotient just under the whole number
        // from losing a frame.
        Step(static_cast<int>(std::round(0.5f / frame)), frame);
        // exp(-2) is about 0.135, so 0.406 of the 3 units is left and x ends near 4.594.
        const float left = 3.0f * std::exp(-4.0f * 0.5f);
        ExpectNear(camera->Position(), Vec3(5.0f - left, 11.0f, -5.0f), 1e-3f);
    }
}

TEST_F(CameraFollowTest, NoSmoothingStaysOnTheOffsetEveryFrame) {
    BuildFollow(0.0f);
    Step();
    target->Position(Vec3(-4.0f, 0.0f, 7.0f));
    Step();
    // With a smoothing of 0 the easing formula would leave the whole gap, exp(0) = 1, so zero has
    // to mean a direct jump.
    ExpectNear(camera->Position(), Vec3(-4.0f, 10.0f, -1.0f));
}

TEST_F(CameraFollowTest, WithoutATargetNothingMoves) {
    BuildFollow(6.0f, false);
    Step(10);
    ExpectNear(camera->Position(), Vec3(-50.0f, 0.0f, 0.0f));
    // A target gone mid-game leaves the camera where it was.
    follow->target = target;
    // The jump belongs to the first frame with a target, not to the component's first frame: ten
    // have already passed.
    Step();
    ExpectNear(camera->Position(), Vec3(2.0f, 11.0f, -5.0f));
    // follow->target is not cleared here, so the component itself has to notice that the object is
    // gone.
    engine.Destroy(*target);
    Step(5);
    ExpectNear(camera->Position(), Vec3(2.0f, 11.0f, -5.0f));
}

}  // namespace
