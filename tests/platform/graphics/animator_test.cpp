// The animator: named parameters, and the procedural pose they drive, which is drawn on top of
// the objects' transforms and never changes them.
#include "platform/graphics/animator.h"

#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace {

using platform::Animator;
using platform::GameObject;
using platform::Mat4;
using platform::Vec3;

// The scene is a character with a pickaxe child and an animator on the character. The tests set
// parameters, step frames and read the poses, and several also check that the objects' own
// transforms stay put.
class AnimatorTest : public SceneFixture {
protected:
    Animator* animator = nullptr;
    GameObject* character = nullptr;
    GameObject* pickaxe = nullptr;

    void SetUp() override {
        Build([&](platform::Scene& scene) {
            character = &scene.CreateObject("Character");
            character->Position(Vec3(3, 0, 4));
            pickaxe = &character->CreateChild("Pickaxe");
            pickaxe->LocalPosition(Vec3(0.4f, 1, 0));
            animator = &character->AddComponent<Animator>();
            // Links the tool to the animator so that the Mine tests have something to swing; the
            // pickaxe is a child, so its rest rotation is checked in local space.
            animator->swingTarget = pickaxe;
        });
    }

    // glm stores matrices by column, so `pose[3]` is the translation.
    static Vec3 Lift(const Mat4& pose) { return Vec3(pose[3]); }
    /// Where the pose turns the object's up axis.
    static Vec3 Up(const Mat4& pose) { return glm::normalize(Vec3(pose * glm::vec4(0, 1, 0, 0))); }
    // Compares element by element, with 1 expected on the diagonal and 0 elsewhere. The tolerance
    // absorbs what is left of a fade, and callers can widen it to ask for a visible movement.
    static bool IsIdentity(const Mat4& pose, float tolerance = 1e-3f) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::abs(pose[c][r] - (c == r ? 1.0f : 0.0f)) > tolerance) return false;
        return true;
    }
};

TEST_F(AnimatorTest, ParametersReadBackWhatWasSetAndDefaultWhenNeverSet) {
    EXPECT_FALSE(animator->HasParameter("Speed"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(animator->GetBool("Die"));

    animator->SetFloat("Speed", 0.75f);
    animator->SetBool("Die", true);
    // Any name can be set, not just the ones that drive a pose.
    animator->SetBool("Custom", true);
    EXPECT_TRUE(animator->HasParameter("Speed"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0.75f);
    EXPECT_TRUE(animator->GetBool("Die"));
    EXPECT_TRUE(animator->GetBool("Custom"));
    animator->SetBool("Die", false);
    EXPECT_FALSE(animator->GetBool("Die"));
}

TEST_F(AnimatorTest, UsingAParameterAsTheOtherKindIsAnErrorNamingIt) {
    animator->SetFloat("Speed", 1.0f);
    animator->SetBool("Die", true);
    // Returns the error text, or "no error" when nothing was thrown, so a missing exception shows
    // up as a readable mismatch. Other exception types pass through and fail the test.
    const auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { animator->SetBool("Speed", true); }),
              "animator on \"Character\": parameter \"Speed\" is a float, not a bool");
    EXPECT_EQ(message([&] { animator->GetBool("Speed"); }),
              "animator on \"Character\": parameter \"Speed\" is a float, not a bool");
    EXPECT_EQ(message([&] { animator->SetFloat("Die", 1.0f); }),
              "animator on \"Character\": parameter \"Die\" is a bool, not a float");
    EXPECT_EQ(message([&] { animator->GetFloat("Die"); }),
              "animator on \"Character\": parameter \"Die\" is a bool, not a float");
    // The rejected `SetBool` must throw before it stores anything, so the 1.0 set at the top is
    // still there.
    EXPECT_EQ(animator->GetFloat("Speed"), 1.0f) << "the failed call changed the value";
}

TEST_F(AnimatorTest, WalkingBobsWithSpeedAndSettlesWhenStopped) {
    const Mat4 world = character->WorldMatrix();
    animator->SetFloat("Speed", 1.0f);
    // The starting values lie on the wrong side of the expected extremes, so the first frames
    // replace them.
    float highest = 0.0f, lowest = 1.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        highest = std::max(highest, Lift(animator->BodyPose()).y);
        lowest = std::min(lowest, Lift(animator->BodyPose()).y);
    }
    // Poses are sampled once a frame and the top of a bob can fall between two samples, hence 80
    // percent of the height and not all of it.
    EXPECT_GT(highest, 0.8f * animator->walkBobHeight);
    EXPECT_LE(highest, animator->walkBobHeight + 1e-5f);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_EQ(character->WorldMatrix(), world) << "the walk moved the object itself";

    animator->SetFloat("Speed", 0.0f);
    // Stopping is not instant: the pose is given a second to settle before it must be the
    // identity.
    StepSeconds(1.0);
    EXPECT_TRUE(IsIdentity(animator->BodyPose()));
}

TEST_F(AnimatorTest, DyingTipsTheBodyOverAndRespawningStandsItUp) {
    animator->SetBool("Die", true);
    // Half the collapse time should give about half the collapse; the band from 0.4 to 0.6 leaves
    // room for easing and frame rounding.
    StepSeconds(animator->collapseSeconds / 2);
    EXPECT_GT(animator->CollapseAmount(), 0.4f);
    EXPECT_LT(animator->CollapseAmount(), 0.6f);
    // One and a half collapse times have now passed, so the amount must have stopped at exactly 1
    // and not run on to 1.5.
    StepSeconds(animator->collapseSeconds);
    EXPECT_EQ(animator->CollapseAmount(), 1.0f);
    // Lying on its front: the up axis points forward.
    EXPECT_NEAR(glm::dot(Up(animator->BodyPose()), Vec3(0, 0, 1)), 1.0f, 1e-4f);
    EXPECT_EQ(character->Rotation(), platform::IdentityQuat());

    animator->SetBool("Die", false);
    // Standing up takes as long as falling; the extra 0.1 seconds covers rounding to whole frames.
    StepSeconds(animator->collapseSeconds + 0.1);
    EXPECT_TRUE(IsIdentity(animator->BodyPose()));
}

TEST_F(AnimatorTest, MiningSwingsTheToolOncePerSwingTime) {
    const platform::Quat rest = pickaxe->LocalRotation();
    animator->SetBool("Mine", true);
    StepSeconds(1.0);  // past the fade-in
    // Over one swing the tool is drawn back by nearly its full angle and struck through.
    float mostBack = 0.0f, mostForward = 0.0f;
    // Taken after the fade-in, because the comparison one swing later only holds once the swing
    // has its full strength.
    Mat4 start = animator->SwingPose();
    // Rounded and not truncated, since a quotient a hair below a whole number would lose a frame
    // and put the final pose out of step with `start`.
    const int framesPerSwing = static_cast<int>(std::lround(animator->swingSeconds / kFrame));
    for (int frame = 0; frame < framesPerSwing; ++frame) {
        Step();
        const Vec3 up = Up(animator->SwingPose());
        // An untouched up axis (0, 1, 0) gives 0 degrees and (0, 0, 1) gives 90, so negative
        // angles are the draw back and positive ones the strike.
        const float angle = glm::degrees(std::atan2(up.z, up.y));  // about X: up turns to +Z
        mostBack = std::min(mostBack, angle);
        mostForward = std::max(mostForward, angle);
    }
    EXPECT_LT(mostBack, -0.9f * animator->swingDegrees);
    EXPECT_GT(mostForward, 0.1f * animator->swingDegrees);
    // One swing later the pose repeats.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(animator->SwingPose()[c][r], start[c][r], 1e-3f);
    EXPECT_EQ(pickaxe->LocalRotation(), rest) << "the swing turned the object itself";

    animator->SetBool("Mine", false);
    StepSeconds(1.0);
    EXPECT_TRUE(IsIdentity(animator->SwingPose()));
}

TEST_F(AnimatorTest, WorkingShakesAndPulsesUntilItStops) {
    animator->SetBool("Work", true);
    bool moved = false;
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        // Remembers a movement from any frame, as a shake may pass close to the identity on some
        // of them.
        moved = moved || !IsIdentity(animator->BodyPose(), 0.01f);
        // Two perpendicular offsets of at most `workShake` each reach at most `workShake` times
        // the root of two.
        EXPECT_LE(glm::length(Lift(animator->BodyPose())),
                  animator->workShake * std::sqrt(2.0f) + 1e-5f);
    }
    EXPECT_TRUE(moved);
    animator->SetBool("Work", false);
    StepSeconds(1.0);
    EXPECT_TRUE(IsIdentity(animator->BodyPose()));
}

TEST_F(AnimatorTest, ThePoseHoldsStillWhileGameTimeIsPaused) {
    animator->SetFloat("Speed", 1.0f);
    animator->SetBool("Mine", true);
    // Brings both poses into mid-motion first, so that a hold can be told from a pose that never
    // started.
    Step(7);
    const Mat4 body = animator->BodyPose(), swing = animator->SwingPose();
    engine.GetTime().paused = true;
    Step(20);
    // Compared exactly: even one frame of progress during the 20 paused ones would show.
    EXPECT_EQ(animator->BodyPose(), body);
    EXPECT_EQ(animator->SwingPose(), swing);
}

}  // namespace
