// Single tweens: values over exact frame steps, eases, delays, clocks, callbacks and handles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tween_fixture.h"

namespace {

using platform::Axis;
using platform::Color;
using platform::Ease;
using platform::GameObject;
using platform::Quat;
using platform::Tween;
using platform::TweenEngine;
using platform::Vec3;

// Transform tweens over 30 frames of 1/60 s: half way after 15, exactly at the end after 30
// --------

struct TransformCase {
    // Becomes the last part of the test's name through the generator lambda, so it must be unique
    // within the suite and hold only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    /// Places the box (and its parent) before the tween.
    std::function<void(GameObject& box, GameObject& parent)> place;
    // Starts the tween under test and returns its handle. Each case passes a duration of 0.5 s,
    // because the test body counts on 30 frames.
    std::function<Tween(TweenEngine&, GameObject& box)> start;
    // Picks the space or property to compare. Several cases animate in one space and read in the
    // other to check the conversion through the parent.
    std::function<Vec3(const GameObject& box)> read;
    // Expected value after 15 of 30 frames. It follows the ease, not just the distance: linear
    // gives half, while OutQuad gives 1 - 0.5 * 0.5 = 0.75, so a move to x = 4 is at 3.
    Vec3 halfWay;
    Vec3 end;
};

class TransformTween : public TweenFixture, public ::testing::WithParamInterface<TransformCase> {};

// Runs one case through 35 frames and checks four moments: the middle, one frame before the end,
// the end itself and some frames later.
TEST_P(TransformTween, IsHalfWayAtHalfTimeAndExactlyAtTheEndOnTheLastFrame) {
    const TransformCase& c = GetParam();
    GameObject& parent = GetScene().CreateObject("Parent");
    // The box is attached while the parent still stands where it was created. If a case then moves
    // the parent, the box is carried along and its local position stays zero.
    box->SetParent(&parent, false);
    // Placing comes before the first step because a tween reads its start value when it starts
    // running; moving the box later would change the path.
    c.place(*box, parent);
    Tween tween = c.start(Tweens(), *box);

    // 15 frames of 1/60 s are 0.25 s, half of the 0.5 s each case lasts.
    Step(15);
    EXPECT_TRUE(Near(c.read(*box), c.halfWay));
    // Frame 29 of 30. The narrowest gap is in the default ease case: 1 - (1/30)^2 = 0.9989 puts x
    // at 3.9956, which is 0.0044 short of 4 and still more than the tolerance of 1e-3.
    Step(14);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(Near(c.read(*box), c.end, 1e-3f));
    // The thirtieth frame must end the tween even though thirty float additions of 1/60 need not
    // sum to exactly 0.5.
    Step();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(Near(c.read(*box), c.end, 1e-6f));
    // Frames after the end must not write further values or run past the target.
    Step(5);
    EXPECT_TRUE(Near(c.read(*box), c.end, 1e-6f));
}

// Reads the position with all parents applied; kLocal below leaves them out. For a box at local
// (0, 2, 0) under a parent at (10, 0, 0) they give (10, 2, 0) and (0, 2, 0).
const auto kWorld = [](const GameObject& o) { return o.Position(); };
const auto kLocal = [](const GameObject& o) { return o.LocalPosition(); };
const auto kScale = [](const GameObject& o) { return o.LocalScale(); };
// For cases that start from the untouched scene: box and parent at the origin, scale 1.
const auto kNothing = [](GameObject&, GameObject&) {};

// Each case varies one thing against a plain move: the ease, the space, a single axis, the scale
// or a relative target. A new case must keep the 0.5 s duration and give a halfWay value that fits
// its ease.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TransformTween,
    ::testing::Values(
        TransformCase{"WorldMoveLinear", kNothing,
                      [](TweenEngine& tweens, GameObject& o) {
                          return tweens.Move(o, Vec3(3, 0, -6), 0.5f).Ease(Ease::Linear);
                      },
                      kWorld, Vec3(1.5f, 0, -3), Vec3(3, 0, -6)},
        TransformCase{
            "DefaultEaseIsOutQuad", kNothing,
            [](TweenEngine& tweens, GameObject& o) { return tweens.Move(o, Vec3(4, 0, 0), 0.5f); },
            kWorld, Vec3(3, 0, 0), Vec3(4, 0, 0)},
        TransformCase{"WorldMoveUnderAMovedParent",
                      [](GameObject&, GameObject& parent) { parent.Position(Vec3(10, 0, 0)); },
                      [](TweenEngine& tweens, GameObject& o) {
                          // The target is the world origin while the parent stands at x = 10. The
                          // box starts at local 0 and has to reach local -10 to get there, passing
                          // -5 half way.
                          return tweens.Move(o, Vec3(0, 0, 0), 0.5f).Ease(Ease::Linear);
                      },
                      kLocal, Vec3(-5, 0, 0), Vec3(-10, 0, 0)},
        TransformCase{"LocalMoveUnderAMovedParent",
                      [](GameObject&, GameObject& parent) { parent.Position(Vec3(10, 0, 0)); },
                      [](TweenEngine& tweens, GameObject& o) {
                          // The reverse of the case above: the target is local, so the parent's
                          // offset is added when read in world space, 10 + 0 in x and 2 in y.
                          return tweens.LocalMove(o, Vec3(0, 2, 0), 0.5f).Ease(Ease::Linear);
                      },
                      kWorld, Vec3(10, 1, 0), Vec3(10, 2, 0)},
        TransformCase{"WorldAxisLeavesTheOtherAxes",
                      [](GameObject& o, GameObject&) { o.Position(Vec3(1, 2, 3)); },
                      [](TweenEngine& tweens, GameObject& o) {
                          // Only y is animated, from 2 to 4 with 3 half way. The odd values 1 and
                          // 3 on x and z would show up if the single-axis tween wrote zeros or its
                          // own target there.
                          return tweens.Move(o, Axis::Y, 4.0f, 0.5f).Ease(Ease::Linear);
                      },
                      kWorld, Vec3(1, 3, 3), Vec3(1, 4, 3)},
        TransformCase{"LocalAxis",
                      [](GameObject& o, GameObject& parent) {
                          // The parent's height of 5 must not leak into the result, since both the
                          // tween and the reader work in local space.
                          parent.Position(Vec3(0, 5, 0));
                          o.LocalPosition(Vec3(1, 0, 1));
                      },
                      [](TweenEngine& tweens, GameObject& o) {
                          // z runs from 1 to -1 and so passes 0 half way, while x keeps its 1.
                          return tweens.LocalMove(o, Axis::Z, -1.0f, 0.5f).Ease(Ease::Linear);
                      },
                      kLocal, Vec3(1, 0, 0), Vec3(1, 0, -1)},
        TransformCase{"UniformScale", kNothing,
                      [](TweenEngine& tweens, GameObject& o) {
                          // One number scales all three axes. The box starts at scale 1, so half
                          // way to 3 is 2.
                          return tweens.Scale(o, 3.0f, 0.5f).Ease(Ease::Linear);
                      },
                      kScale, Vec3(2), Vec3(3)},
        TransformCase{"RelativeMoveAddsToTheStart",
                      [](GameObject& o, GameObject&) { o.Position(Vec3(1, 1, 1)); },
                      [](TweenEngine& tweens, GameObject& o) {
                          // With Relative the vector is a distance, not a place: (1, 1, 1) + (2,
                          // 0, 0) ends at (3, 1, 1). Taken as a place it would pull y and z to 0.
                          return tweens.Move(o, Vec3(2, 0, 0), 0.5f).Ease(Ease::Linear).Relative();
                      },
                      kWorld, Vec3(2, 1, 1), Vec3(3, 1, 1)}),
    [](const auto& named) { return std::string(named.param.name); });

// Timing
// -------------------------------------------------------------------------------------------

TEST_F(TweenFixture, DelayPostponesTheStartAndTheStartValueIsReadWhenItEnds) {
    // The delay takes 15 frames and the move 30, so the steps below add up to 10 + 5 + 15 + 14 + 1
    // = 45.
    Tweens().Move(*box, Vec3(0, 10, 0), 0.5f).Ease(Ease::Linear).Delay(0.25f);
    Step(10);
    EXPECT_EQ(box->Position(), Vec3(0));
    box->Position(Vec3(0, 4, 0));  // moved by someone else while the tween waits
    // Frame 15 uses up the delay exactly. The box must still stand where it was put at y = 4,
    // which becomes the start value.
    Step(5);
    EXPECT_TRUE(Near(box->Position(), Vec3(0, 4, 0)));
    // Half of the move from 4 to 10 gives 7. Had the start been read when the tween was made, it
    // would be 5.
    Step(15);
    EXPECT_TRUE(Near(box->Position(), Vec3(0, 7, 0)));
    // Frame 44, one short of the end: 4 + 6 * 29/30 = 9.8.
    Step(14);
    EXPECT_LT(box->Position().y, 10.0f);
    Step();
    EXPECT_EQ(box->Position(), Vec3(0, 10, 0));
}

TEST_F(TweenFixture, ZeroDurationJumpsToTheEndOnTheNextFrame) {
    Tween tween = Tweens().Scale(*box, 2.0f, 0.0f);
    // Making the tween writes nothing, even with no duration. The value arrives with the next
    // tween pass, so callers can still chain options onto the handle.
    EXPECT_EQ(box->LocalScale(), Vec3(1));
    Step();
    EXPECT_EQ(box->LocalScale(), Vec3(2));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenFixture, AFrameLongerThanTheTweenEndsItAtItsEndValue) {
    // The single frame of 0.5 s is five times the tween's length. OutBack makes this strict:
    // progress has to be capped at 1 before the ease is applied, because the curve does not stay
    // at the end value beyond it.
    Tweens().Move(*box, Vec3(5, 0, 0), 0.1f).Ease(Ease::OutBack);
    Step(1, 0.5f);
    EXPECT_EQ(box->Position(), Vec3(5, 0, 0));
}

TEST_F(TweenFixture, OutBackOvershootsTheTargetBeforeSettling) {
    Tweens().Move(*box, Vec3(10, 0, 0), 1.0f).Ease(Ease::OutBack);
    // Tracks the peak over all 60 frames of the 1 s tween, since the overshoot has already settled
    // by the last one.
    float furthest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Step();
        furthest = std::max(furthest, box->Position().x);
    }
    // At least 5% beyond the target of 10. An ease that merely approaches its end would never get
    // above 10.
    EXPECT_GT(furthest, 10.5f);
    EXPECT_EQ(box->Position().x, 10.0f);
}

TEST_F(TweenFixture, GameTimeTweensStandStillWhilePausedAndUnscaledOnesRun) {
    GameObject& other = GetScene().CreateObject("Other");
    // Both tweens have the same length and target, so the clock they follow is the only difference
    // between them.
    Tweens().Move(*box, Vec3(1, 0, 0), 0.5f);
    Tweens().Move(other, Vec3(1, 0, 0), 0.5f).UnscaledTime();
    engine.GetTime().paused = true;
    // 30 frames cover the whole 0.5 s for the unscaled tween, while the paused one gathers no time
    // at all.
    Step(30);
    EXPECT_EQ(box->Position(), Vec3(0));
    EXPECT_EQ(other.Position(), Vec3(1, 0, 0));
    engine.GetTime().paused = false;
    // At double speed 15 frames count as 15 * 2/60 = 0.5 s. That is the full length of the paused
    // tween, which shows that it lost and gained nothing during the pause.
    engine.GetTime().timeScale = 2.0f;
    Step(15);
    EXPECT_EQ(box->Position(), Vec3(1, 0, 0));
}

/// Starts a tween in its Update and records what the routine that waits its duration finds.
class StartsAndWaits : public platform::Component {
    PLATFORM_CLASS(StartsAndWaits, platform::Component)
public:
    // A value the scale never takes between 1 and 2, so a routine that did not resume fails the
    // test instead of passing by chance.
    Vec3 seen{-1.0f};
    bool started = false;
    void Update() override {
        // Without this guard each frame would add another tween and start the routine again.
        if (started) return;
        started = true;
        GetEngine().Tweens().Scale(Owner(), 2.0f, 0.5f);
        // Started in the same Update as the tween and with the same 0.5 s, so both count from the
        // same frame.
        StartRoutine("wait", Wait());
    }
    platform::Routine Wait() {
        co_await platform::Wait::Seconds(0.5f);
        // Copies the scale at the moment of resuming. Reading it after the test's extra frames
        // would hide a tween that finished one frame late.
        seen = Owner().LocalScale();
    }
};

TEST_F(TweenFixture, ATweenMadeInAFrameTakesThatFrameAsItsFirstStep) {
    // A routine that starts a tween and waits for its length finds it finished, although
    // routines run before tweens within a frame.
    auto& component = box->AddComponent<StartsAndWaits>();
    // 30 frames for the wait plus a few to spare. If the tween only began counting in the frame
    // after it was made, the routine would see a scale just below 2.
    Step(35);
    EXPECT_EQ(component.seen, Vec3(2));
}

TEST_F(TweenFixture, TheNewerOfTwoTweensOnOneValueWins) {
    // The older tween lasts 60 frames and the newer 30. Within a pass the older one writes first
    // and the newer one writes over it, so the newer value is what remains after each frame.
    Tweens().Move(*box, Vec3(-5, 0, 0), 1.0f);
    Tweens().Move(*box, Vec3(5, 0, 0), 0.5f).Ease(Ease::Linear);
    Step(15);
    // The newer one started from where the older one had put the box in the same pass.
    const float start = -5.0f * platform::EaseValue(platform::kDefaultEase, kFrame);
    // The older tween lasts 1 s, so its progress in the first frame equals kFrame. With OutQuad
    // that is 1 - (59/60)^2 = 0.033, a start near x = -0.165, and half way from there to 5 lies
    // near 2.42.
    EXPECT_TRUE(Near(box->Position(), Vec3((start + 5.0f) * 0.5f, 0, 0)));
    Step(15);
    EXPECT_EQ(box->Position(), Vec3(5, 0, 0));
    // The older one plays on once the newer one has ended.
    Step(15);
    // Frame 45 is 0.75 of the older tween: OutQuad gives 1 - 0.25^2 = 0.9375, so the box is near x
    // = -4.69. Being overwritten did not stop the older tween.
    EXPECT_LT(box->Position().x, 0.0f);
}

TEST_F(TweenFixture, AWholeMoveAndAnAxisMoveOnOneObjectCombine) {
    box->LocalPosition(Vec3(3, 3, 3));
    Tweens().LocalMove(*box, Vec3(0), 0.25f);
    // This one is started second, so it writes y after the whole move has written all three axes
    // in the same pass. In the opposite order y would end at 0.
    Tweens().LocalMove(*box, Axis::Y, 1.5f, 0.25f);
    Step(15);
    EXPECT_EQ(box->LocalPosition(), Vec3(0, 1.5f, 0));
}

// Rotations
// ----------------------------------------------------------------------------------------

TEST_F(TweenFixture, RotationsTakeTheShortWay) {
    // 270 degrees one way is 90 the other: half way lies at -45.
    Tweens().LocalRotate(*box, platform::EulerDegrees(Vec3(0, 270, 0)), 0.5f).Ease(Ease::Linear);
    // Half of the 90 degree turn that is left once the shorter direction is chosen.
    Step(15);
    EXPECT_TRUE(SameRotation(box->LocalRotation(), platform::EulerDegrees(Vec3(0, -45, 0))));
    Step(15);
    // The same rotation as the 270 degrees asked for. SameRotation ignores the sign of the
    // quaternion, so either way of writing it passes.
    EXPECT_TRUE(SameRotation(box->LocalRotation(), platform::EulerDegrees(Vec3(0, -90, 0))));
}

TEST_F(TweenFixture, ARelativeRotationTurnsOnFromWhereTheObjectStands) {
    box->LocalRotation(platform::EulerDegrees(Vec3(0, 30, 0)));
    Tweens()
        .LocalRotate(*box, platform::EulerDegrees(Vec3(0, 40, 0)), 0.25f)
        .Ease(Ease::Linear)
        .Relative();
    // The full 0.25 s. Both turns are about y, so the angles simply add: 30 + 40 = 70.
    Step(15);
    EXPECT_TRUE(SameRotation(box->LocalRotation(), platform::EulerDegrees(Vec3(0, 70, 0))));
}

TEST_F(TweenFixture, WorldRotationAllowsForTheParent) {
    GameObject& parent = GetScene().CreateObject("Parent");
    parent.Rotation(platform::EulerDegrees(Vec3(0, 90, 0)));
    box->SetParent(&parent, false);
    // The target is a world rotation, but the parent's 90 degrees remain in effect, so the local
    // rotation has to become their inverse.
    Tweens().Rotate(*box, platform::IdentityQuat(), 0.25f);
    Step(15);
    EXPECT_TRUE(SameRotation(box->Rotation(), platform::IdentityQuat()));
    // Parent times local must give the identity: 90 + (-90) = 0.
    EXPECT_TRUE(SameRotation(box->LocalRotation(), platform::EulerDegrees(Vec3(0, -90, 0))));
}

// One direction for LookAt and the axes the box should have afterwards.
struct LookCase {
    const char* name;
    // Offset from the box, not a place in the world; the test adds the box's position to it.
    Vec3 point;
    Vec3 up;
    Vec3 forward;
    // Where the box's own up axis should point after the turn. The forward axis alone would leave
    // the roll unchecked.
    Vec3 upAxis;
};

class LookAtTween : public TweenFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTween, TurnsTheForwardAxisTowardsThePoint) {
    const LookCase& c = GetParam();
    // Away from the origin, so that the point and the direction to it differ. A tween that took
    // the point itself for the direction would fail here.
    box->Position(Vec3(1, 1, 1));
    Tweens().LookAt(*box, Vec3(1, 1, 1) + c.point, 0.25f, c.up);
    Step(15);
    EXPECT_TRUE(Near(box->Forward(), c.forward));
    // Turning the up axis by the rotation reveals the roll, as in the UpDown case, where forward
    // stays at +z and only this check sees the half turn.
    EXPECT_TRUE(Near(box->Rotation() * platform::kUp, c.upAxis));
}

// In AlongUp the forward axis goes from +z to +y by a quarter turn about x, which carries the old
// up axis from +y to -z. The other cases start unrotated as well, so OwnPosition expects the
// untouched axes.
INSTANTIATE_TEST_SUITE_P(
    Directions, LookAtTween,
    ::testing::Values(
        LookCase{"Ahead", Vec3(0, 0, 5), platform::kUp, Vec3(0, 0, 1), Vec3(0, 1, 0)},
        LookCase{"Right", Vec3(3, 0, 0), platform::kUp, Vec3(1, 0, 0), Vec3(0, 1, 0)},
        LookCase{"Behind", Vec3(0, 0, -2), platform::kUp, Vec3(0, 0, -1), Vec3(0, 1, 0)},
        LookCase{"UpDown", Vec3(0, 0, 2), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, -1, 0)},
        // Straight up: the direction says nothing of the roll, which stays.
        LookCase{"AlongUp", Vec3(0, 4, 0), platform::kUp, Vec3(0, 1, 0), Vec3(0, 0, -1)},
        // At its own position: nothing to look at, the rotation stays.
        LookCase{"OwnPosition", Vec3(0), platform::kUp, Vec3(0, 0, 1), Vec3(0, 1, 0)}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(TweenFixture, LookAtReadsThePointsDirectionWhenItStarts) {
    // Made while the box is at the origin, where the point lies to the right. A direction taken
    // now would end at +x instead of the expected -x.
    Tweens().LookAt(*box, Vec3(5, 0, 0), 0.25f).Delay(0.25f);
    box->Position(Vec3(10, 0, 0));  // now the point lies to the left
    // 15 frames of delay and 15 of turning.
    Step(30);
    EXPECT_TRUE(Near(box->Forward(), Vec3(-1, 0, 0)));
}

TEST_F(TweenFixture, ShakeSwingsWithinItsStrengthAndComesBackToRest) {
    // Not the identity, so coming back to rest means returning to the rotation the shake found,
    // not to zero.
    const Quat rest = platform::EulerDegrees(Vec3(0, 30, 0));
    box->LocalRotation(rest);
    Tweens().ShakeRotation(*box, 1.0f, Vec3(10, 10, 10), 10, 90.0f, true);
    float largest = 0.0f;
    // Stops one frame short of the 1 s length, because the sixtieth frame is the one that restores
    // the rest rotation.
    for (int i = 0; i < 59; ++i) {
        Step();
        // Takes the rest rotation out, leaving only the shake's own swing as one angle.
        const float angle = glm::degrees(glm::angle(glm::inverse(rest) * box->LocalRotation()));
        largest = std::max(largest, angle);
    }
    // Rules out a shake that does nothing, which would satisfy the upper bound and the final check
    // as well.
    EXPECT_GT(largest, 1.0f);
    // With 10 degrees on each of three axes the combined swing is bounded by the vector's length,
    // 10 * sqrt(3) = 17.3, plus a little slack for rounding.
    EXPECT_LT(largest, 10.0f * std::sqrt(3.0f) + 0.1f);
    Step();
    EXPECT_TRUE(SameRotation(box->LocalRotation(), rest, 1e-6f));
}

TEST_F(TweenFixture, ShakeFadesOutWhenAsked) {
    GameObject& steady = GetScene().CreateObject("Steady");
    Tweens().ShakeRotation(*box, 1.0f, Vec3(10), 10, 0.0f, true);
    // Differs from the shake above only in the last argument, which turns the fading off, so the
    // two can be compared directly.
    Tweens().ShakeRotation(steady, 1.0f, Vec3(10), 10, 0.0f, false);
    // Both objects start unrotated, so the angle of the local rotation is the swing itself.
    auto swing = [](const GameObject& o) { return glm::degrees(glm::angle(o.LocalRotation())); };
    float fadingEarly = 0, fadingLate = 0, steadyLate = 0;
    for (int i = 1; i <= 60; ++i) {
        Step();
        // Compares the largest swing in the first third with that in the last third. Single frames
        // would not do, because a shake also passes near zero between its swings.
        if (i <= 20) fadingEarly = std::max(fadingEarly, swing(*box));
        if (i > 40) {
            fadingLate = std::max(fadingLate, swing(*box));
            steadyLate = std::max(steadyLate, swing(steady));
        }
    }
    EXPECT_LT(fadingLate, fadingEarly * 0.5f);
    // Guards against a shake that fades regardless of the flag: the steady one must still swing
    // clearly wider at the end.
    EXPECT_GT(steadyLate, fadingLate * 1.5f);
}

TEST_F(TweenFixture, OverlappingShakesAndARotationTweenLeaveTheRotationTweensEnd) {
    // Ten shakes started a tenth of their length apart, as the squeezer's press does, on top
    // of a turn: once all are over, only the turn's end is left.
    Tweens().LocalRotate(*box, platform::EulerDegrees(Vec3(0, 90, 0)), 0.5f);
    // Up to ten shakes run at once, and the turn ends in frame 30 in the midst of them. A shake
    // that put back the absolute rotation it found at its start would keep parts of the turn and
    // of the other shakes.
    for (int i = 0; i < 10; ++i) {
        Tweens().ShakeRotation(*box, 1.0f, Vec3(10), 10, 90.0f, true);
        Step(6);
    }
    // The last shake starts after frame 54 and ends in frame 114; the loop stops at 60, so another
    // 60 frames cover it.
    StepSeconds(1.0);
    EXPECT_TRUE(SameRotation(box->LocalRotation(), platform::EulerDegrees(Vec3(0, 90, 0)), 1e-5f));
}

// Widgets
// ------------------------------------------------------------------------------------------

TEST_F(TweenFixture, WidgetTweensFadeFillAndColour) {
    auto& image = box->AddComponent<platform::Image>();
    auto& text = GetScene().CreateObject("Label").AddComponent<platform::Text>();
    image.color = Color(1, 1, 1, 0);
    image.fillAmount = 0.0f;
    Tweens().Fade(text, 0.0f, 0.5f).Ease(Ease::Linear);
    Tweens().Fill(image, 0.8f, 0.5f).Ease(Ease::Linear);
    // Animates all four channels, including the alpha that starts at 0: half way from (1, 1, 1, 0)
    // to (1, 0, 0, 1) is (1, 0.5, 0.5, 0.5).
    Tweens().ColorTo(image, Color(1, 0, 0, 1), 0.5f).Ease(Ease::Linear);
    Step(15);
    EXPECT_NEAR(text.Alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(image.fillAmount, 0.4f, 1e-4f);
    EXPECT_TRUE(Near(image.color, Color(1, 0.5f, 0.5f, 0.5f)));
    Step(15);
    // End values are compared exactly, while the half-way ones get a tolerance: the last step must
    // deliver the target itself, not a rounded blend.
    EXPECT_EQ(text.Alpha(), 0.0f);
    EXPECT_EQ(image.fillAmount, 0.8f);
    EXPECT_EQ(image.color, Color(1, 0, 0, 1));
}

TEST_F(TweenFixture, FadeTouchesOnlyTheAlpha) {
    auto& image = box->AddComponent<platform::Image>();
    // Three different channel values, so that a fade which rewrote or mixed up the colour would be
    // noticed.
    image.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    Tweens().Fade(image, 0.0f, 0.25f);
    Step(15);
    EXPECT_EQ(image.color, Color(0.2f, 0.4f, 0.6f, 0.0f));
}

// Callbacks, completions and handles
// ---------------------------------------------------------------

TEST_F(TweenFixture, OnCompleteRunsOnceAtTheEndAndNotWhenKilled) {
    GameObject& other = GetScene().CreateObject("Other");
    int finished = 0, killed = 0;
    Tween first = Tweens().Scale(*box, 2.0f, 0.25f).OnComplete([&] { ++finished; });
    Tween second = Tweens().Scale(other, 2.0f, 0.25f).OnComplete([&] { ++killed; });
    // Taken while the tween runs, so it can be asked after the kill. A completion reports that the
    // tween is over, whether it reached its end or was stopped.
    platform::Completion secondDone = second.Completion();
    Step(5);
    // Frame 5 of 15, with the end callback still ahead.
    second.Kill();
    EXPECT_TRUE(secondDone.Done());
    EXPECT_FALSE(first.Completion().Done());
    // Frame 25, well past the 15 frames of both tweens, so a callback that was only put off by the
    // kill would have run by now.
    Step(20);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(killed, 0);
    EXPECT_TRUE(first.Completion().Done());
    // A killed tween stays where it was stopped.
    EXPECT_LT(other.LocalScale().x, 2.0f);
}

TEST_F(TweenFixture, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    GameObject& other = GetScene().CreateObject("Other");
    bool laterRan = false;
    // Both tweens have no length and so end in the same pass. The exception must neither leave
    // Step nor cut the pass short before the second callback.
    Tweens().Scale(*box, 2.0f, 0.0f).OnComplete([] {
        throw std::runtime_error("callback failed");
    });
    Tweens().Scale(other, 2.0f, 0.0f).OnComplete([&] { laterRan = true; });
    EXPECT_NO_THROW(Step());
    EXPECT_TRUE(laterRan);
}

TEST_F(TweenFixture, ACallbackCanStartTheNextTween) {
    Tweens().Move(*box, Vec3(1, 0, 0), 0.25f).OnComplete([this] {
        // Adds a tween while the engine is still in the pass that ended the first one, so the pass
        // has to cope with new entries appearing.
        Tweens().Move(*box, Vec3(1, 1, 0), 0.25f);
    });
    // 15 frames for each move, so the second one has no frame to lose after the first.
    Step(30);
    EXPECT_EQ(box->Position(), Vec3(1, 1, 0));
}

TEST_F(TweenFixture, AStaleHandleDoesNothingToTheTweenThatReusedItsSlot) {
    Tween old = Tweens().Scale(*box, 2.0f, 0.0f);
    // Ends the first tween and frees its slot for the next.
    Step();
    Tween fresh = Tweens().Move(*box, Vec3(1, 0, 0), 0.25f);
    // The rest of the test depends on this: had the pool grown, the old handle would point at an
    // unused slot and prove nothing.
    ASSERT_EQ(Tweens().PoolSize(), 1u);  // the same slot
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(old.Completion().Done());
    // From here on each call goes through the stale handle and must change nothing. A kill that
    // got through would stop the new tween.
    old.Kill();
    // The new tween has not been stepped yet, so it would still accept a delay; if the 3 s reached
    // it, the box would not have arrived after 15 frames.
    old.Delay(3.0f).OnComplete([] { FAIL() << "stale handle reached a tween"; }).UnscaledTime();
    old.Ease(Ease::OutBack);
    EXPECT_TRUE(fresh.IsActive());
    Step(15);
    EXPECT_EQ(box->Position(), Vec3(1, 0, 0));
    // A handle that never had a tween counts as done as well, so waiting on it cannot block.
    EXPECT_TRUE(Tween().Completion().Done());
}

// Errors
// -------------------------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    // Has to throw by itself; the test supplies the engine and the box.
    std::function<void(TweenEngine&, GameObject&)> act;
    // A fragment that must occur in the error text, not the whole message, so the wording around
    // it may change.
    const char* message;
};

class TweenError : public TweenFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TweenError, IsRefusedWithAMessageNamingTheObject) {
    const ErrorCase& c = GetParam();
    try {
        c.act(Tweens(), *box);
        // Records the failure and returns from the test. It does not normally throw, so it does
        // not end up in the catch block below.
        FAIL() << "no error";
    } catch (const std::exception& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
        // The fixture names its object Box. The quoted name in the message lets a reader of the
        // log find the object concerned.
        EXPECT_NE(what.find("\"Box\""), std::string::npos) << what;
    }
}

// The NaN duration needs its own case because each ordering comparison with NaN is false, so a
// bare test for a negative duration would let it through. NegativeDelay is refused on the handle,
// after the tween itself was accepted.
INSTANTIATE_TEST_SUITE_P(
    BadInput, TweenError,
    ::testing::Values(
        ErrorCase{"NegativeDuration",
                  [](TweenEngine& tweens, GameObject& o) { tweens.Move(o, Vec3(1), -0.5f); },
                  "duration"},
        ErrorCase{"NotANumberDuration",
                  [](TweenEngine& tweens, GameObject& o) { tweens.Scale(o, 1.0f, std::nanf("")); },
                  "duration"},
        ErrorCase{
            "NegativeDelay",
            [](TweenEngine& tweens, GameObject& o) { tweens.Move(o, Vec3(1), 1.0f).Delay(-1.0f); },
            "delay"},
        ErrorCase{
            "ZeroUp",
            [](TweenEngine& tweens, GameObject& o) { tweens.LookAt(o, Vec3(1), 1.0f, Vec3(0)); },
            "up direction"},
        ErrorCase{"Randomness",
                  [](TweenEngine& tweens, GameObject& o) {
                      // The other arguments resemble those of a working shake, so that only the
                      // last one can be the reason for the refusal.
                      tweens.ShakeRotation(o, 1.0f, Vec3(5), 5, 200.0f);
                  },
                  "randomness"},
        ErrorCase{
            "Vibrato",
            [](TweenEngine& tweens, GameObject& o) { tweens.ShakeRotation(o, 1.0f, Vec3(5), -1); },
            "vibrato"},
        ErrorCase{"DelayAfterStart",
                  [](TweenEngine& tweens, GameObject& o) {
                      Tween tween = tweens.Move(o, Vec3(1), 1.0f);
                      // Runs one tween pass directly, which starts the tween. A delay can only be
                      // set before that, as the start value has been read by then.
                      tweens.Update(0.1f, 0.1f);
                      tween.Delay(1.0f);
                  },
                  "already started"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(TweenFixture, RelativeIsRefusedForShakesAndLookAts) {
    // Neither kind is given an end value that the start could be added to: a shake returns to
    // where it began, and a look-at aims at a point. The misuse is reported with an exception
    // instead of being ignored.
    EXPECT_THROW(Tweens().ShakeRotation(*box, 1.0f, Vec3(5)).Relative(), std::logic_error);
    EXPECT_THROW(Tweens().LookAt(*box, Vec3(1), 1.0f).Relative(), std::logic_error);
}

}  // namespace
