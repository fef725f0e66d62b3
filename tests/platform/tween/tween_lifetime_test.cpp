// Tweens and the objects they animate: kill by target, targets destroyed mid-tween, routines
// awaiting completions, and the pool's reuse of slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "platform/ui/image.h"
#include "tween_fixture.h"

namespace {

using platform::Completion;
using platform::Component;
using platform::GameObject;
using platform::Routine;
using platform::Sequence;
using platform::Tween;
using platform::Vec3;
namespace Wait = platform::Wait;

// Kill by target
// -----------------------------------------------------------------------------------

TEST_F(TweenFixture, KillTargetStopsTheTweensOfThatObjectAndItsSequencesOnly) {
    // Sets up three relations to the box: a tween on it, a sequence it owns that animates another
    // object, and a sequence owned by another object with one step on it. The kill has to treat
    // each differently.
    GameObject& other = GetScene().CreateObject("Other");
    int callbacks = 0;
    // Shares its counter with the sequence's callback below, so one check at the end covers both.
    Tween move = Tweens().Move(*box, Vec3(1, 0, 0), 0.5f).OnComplete([&] { ++callbacks; });
    Completion moveDone = move.Completion();
    // Owned by the box although its only tween scales the other object. Ownership, not what the
    // steps animate, decides that it goes when the box is killed.
    Sequence owned = Tweens().Sequence(*box);
    owned.Append(Tweens().Scale(other, 3.0f, 0.5f)).AppendCallback([&] { ++callbacks; });
    // A sequence owned elsewhere loses only its step on the box.
    Tweens()
        .Sequence(other)
        .Append(Tweens().Scale(*box, 2.0f, 0.25f))
        .Join(Tweens().Move(other, Vec3(0, 2, 0), 0.25f));
    // Frame 5, in the middle of all the tweens, so the values saved next differ from both start
    // and end.
    Step(5);
    const Vec3 position = box->Position();
    const Vec3 scale = box->LocalScale();
    Tweens().KillTarget(*box);
    EXPECT_TRUE(moveDone.Done());
    EXPECT_FALSE(owned.IsActive());
    // Enough for each tween to have finished had it survived. The joined move on the other object
    // does finish, in frame 15.
    Step(30);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(box->Position(), position);
    EXPECT_EQ(box->LocalScale(), scale);
    EXPECT_EQ(other.Position(), Vec3(0, 2, 0));
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, DestroyingTheTargetMidTweenStopsItWithoutTouchingTheFreedObject) {
    // A child of the object destroyed later, so the engine has to stop tweens on the whole subtree
    // and not just on the object it was told to destroy.
    GameObject& child = box->CreateChild("Child");
    auto& image = GetScene().CreateObject("Icon").AddComponent<platform::Image>();
    bool called = false;
    const Completion moved =
        Tweens().Move(child, Vec3(5, 0, 0), 0.5f).OnComplete([&] { called = true; }).Completion();
    // Here the target is a component, not an object. The completion is kept because neither the
    // image nor its tween can be asked after the destruction.
    const Completion faded = Tweens().Fade(image, 0.0f, 0.5f).Completion();
    Step(5);
    engine.Destroy(*box);           // the child goes with its parent
    engine.Destroy(image.Owner());  // the image's tween dies with its component
    // Checked before any further frame: destroying ends the tweens at once, while the memory is
    // still there.
    EXPECT_TRUE(moved.Done());
    EXPECT_TRUE(faded.Done());
    // The move had 25 frames left, so 40 would give a surviving tween ample time to write through
    // its dead target or to run its callback.
    Step(40);  // the memory is gone after the first of these frames
    EXPECT_FALSE(called);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, ATargetDestroyedByACallbackInTheSamePassIsNotTouchedAgain) {
    GameObject& doomed = GetScene().CreateObject("Doomed");
    // Made first and without length, so its callback destroys the object in the first pass, before
    // that pass gets to the two entries below.
    Tweens().Scale(*box, 2.0f, 0.0f).OnComplete([&] { engine.Destroy(doomed); });
    Tween later = Tweens().Move(doomed, Vec3(1, 0, 0), 0.5f);
    Sequence owned = Tweens().Sequence(doomed);
    owned.AppendInterval(0.1f).AppendCallback([] { FAIL() << "a dead owner's sequence ran on"; });
    // 20 frames are 0.33 s: beyond the sequence's interval of 0.1 s, so its callback would have
    // run, but short of the move's 0.5 s, so the move can only be inactive because it was stopped.
    Step(20);
    EXPECT_FALSE(later.IsActive());
    EXPECT_FALSE(owned.IsActive());
}

TEST_F(TweenFixture, AnObjectFreedOutsideTheSceneEndsItsTweenSilently) {
    // Objects outside any scene (template trees) are freed without the engine hearing of it.
    auto loose = std::make_unique<GameObject>("Loose");
    // The completion is held apart from the object, which is gone by the time it is asked.
    const Completion done = Tweens().Move(*loose, Vec3(1, 0, 0), 0.5f).Completion();
    Step(2);
    loose.reset();
    // Nobody tells the engine about the loss, so the tween pass has to discover it. That is why
    // the checks come after more frames and not directly after the reset.
    Step(2);
    EXPECT_TRUE(done.Done());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, ReloadingTheSceneKillsEveryTweenOfIt) {
    const Completion done = Tweens().Move(*box, Vec3(1, 0, 0), 1.0f).Completion();
    // Replaces the scene without assigning box, which still points at the old scene's object and
    // must not be used from here on.
    Build([](platform::Scene& scene) { scene.CreateObject("Fresh"); });
    // The tween ends with the scene itself, before another frame has run.
    EXPECT_TRUE(done.Done());
    Step();
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

// Routines awaiting completions
// --------------------------------------------------------------------

/// Runs routines that await tweens and notes when they resume.
class Awaiter : public Component {
    PLATFORM_CLASS(Awaiter, Component)
public:
    // Holds one entry for each routine that has resumed, in the order they did.
    std::vector<std::string> log;
    // The target is used only before the wait, so the reference need not stay valid while the
    // routine is suspended.
    Routine AwaitMove(GameObject& target) {
        Tween tween = GetEngine().Tweens().Move(target, Vec3(0, 1, 0), 0.25f);
        co_await Wait::For(tween.Completion());
        log.push_back("moved at frame " + std::to_string(GetEngine().GetTime().frameCount));
    }
    // Both parameters are taken by value, because a coroutine keeps its own copies across the
    // wait. A reference to the temporary string made from a literal would dangle after the first
    // suspension.
    Routine AwaitCompletion(Completion completion, std::string name) {
        co_await Wait::For(completion);
        log.push_back(name);
    }
};

class AwaitTest : public TweenFixture {
protected:
    Awaiter* awaiter = nullptr;
    void SetUp() override {
        // The base has to come first: it builds the scene in which the awaiter is then created.
        TweenFixture::SetUp();
        awaiter = &GetScene().CreateObject("Awaiter").AddComponent<Awaiter>();
    }
};

TEST_F(AwaitTest, ARoutineResumesInTheFrameAfterItsTweenEnds) {
    awaiter->StartRoutine("move", awaiter->AwaitMove(*box));
    // The routine makes its tween within StartRoutine, so the 0.25 s are used up by exactly these
    // 15 frames.
    Step(15);  // the tween ends in frame 15's tween pass, after the routines
    EXPECT_TRUE(awaiter->log.empty());
    EXPECT_EQ(box->Position(), Vec3(0, 1, 0));
    Step();
    EXPECT_EQ(awaiter->log, std::vector<std::string>{"moved at frame 16"});
}

TEST_F(AwaitTest, ARoutineAwaitingAKilledOrOrphanedTweenDoesNotHang) {
    GameObject& other = GetScene().CreateObject("Other");
    // Five seconds against four frames of test: neither wait can end because its tween has run its
    // course.
    Tween killed = Tweens().Scale(other, 2.0f, 5.0f);
    Sequence orphaned = Tweens().Sequence(*box);
    orphaned.Append(Tweens().Scale(*box, 2.0f, 5.0f));
    awaiter->StartRoutine("a", awaiter->AwaitCompletion(killed.Completion(), "killed"));
    awaiter->StartRoutine("b", awaiter->AwaitCompletion(orphaned.Completion(), "orphaned"));
    Step(2);
    killed.Kill();
    // Destroys the owner of the sequence, which ends it without a call to Kill.
    engine.Destroy(*box);
    Step(2);
    // Both endings wake their routines, which resume in the order in which they were started.
    EXPECT_EQ(awaiter->log, (std::vector<std::string>{"killed", "orphaned"}));
}

TEST_F(AwaitTest, AwaitingAnEndedTweensHandleGoesOnAtOnce) {
    Tween tween = Tweens().Scale(*box, 2.0f, 0.0f);
    Step();
    awaiter->StartRoutine("late", awaiter->AwaitCompletion(tween.Completion(), "late"));
    // No Step lies between the start and this check: with the completion already done, the routine
    // runs to its end inside StartRoutine.
    EXPECT_EQ(awaiter->log, std::vector<std::string>{"late"});
}

// The pool ---------------------------------------------------------------------------------------

/// Makes one zero-length look-at tween every frame after the frame work, as a guiding arrow does.
class Pointer : public Component {
    PLATFORM_CLASS(Pointer, Component)
public:
    // Must be set before the first LateUpdate, which uses it without a check.
    GameObject* lookAt = nullptr;
    void LateUpdate() override { GetEngine().Tweens().LookAt(Owner(), lookAt->Position(), 0.0f); }
};

TEST_F(TweenFixture, OneShortTweenPerFrameKeepsThePoolAtOneSlot) {
    GameObject& goal = GetScene().CreateObject("Goal");
    goal.Position(Vec3(3, 0, 4));
    box->AddComponent<Pointer>().lookAt = &goal;
    // Gives the pool a few frames to settle. Each tween is made at the end of one frame and ended
    // by the next frame's pass, so its slot is free again before the following one is made.
    Step(3);
    const std::size_t settled = Tweens().PoolSize();
    EXPECT_EQ(settled, 1u);
    for (int i = 0; i < 1000; ++i) {
        // z goes through -3 to 3 while x stays at 3, so the goal keeps moving and never meets the
        // arrow at the origin, where there would be no direction.
        goal.Position(Vec3(3, 0, i % 7 - 3.0f));
        Step();
    }
    EXPECT_EQ(Tweens().PoolSize(), settled);
    // The tween made after a frame's work turns the arrow in the next frame.
    Step();
    // The box stands at the origin, so the goal's position, normalized, is the direction to it.
    EXPECT_TRUE(Near(box->Forward(), glm::normalize(goal.Position()), 1e-5f));
}

TEST_F(TweenFixture, EndedTweensGiveTheirSlotsToNewOnes) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 50; ++i)
        objects.push_back(&GetScene().CreateObject('O' + std::to_string(i)));
    // Without reuse the 20 rounds would take 20 * 53 = 1060 slots.
    for (int round = 0; round < 20; ++round) {
        for (GameObject* object : objects) Tweens().Move(*object, Vec3(round, 0, 0), 0.05f);
        Tweens()
            .Sequence(*box)
            .Append(Tweens().Scale(*box, 1.0f + round, 0.05f))
            .AppendCallback([] {});
        // Three frames, the full length of these tweens, so each round starts with all slots free.
        StepSeconds(0.05);
    }
    // 50 moves and a sequence of two steps in flight at once, never more.
    EXPECT_EQ(Tweens().PoolSize(), 53u);
    // The slots stay in the pool after use; only the count of active ones drops to zero.
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, ASteadyStreamOfTweensAllocatesNothing) {
    GameObject& goal = GetScene().CreateObject("Goal");
    std::vector<GameObject*> movers;
    for (int i = 0; i < 20; ++i)
        movers.push_back(&GetScene().CreateObject('M' + std::to_string(i)));
    // Calls the engine's pass directly instead of stepping a frame, so that allocations by the
    // rest of the frame's work are not counted.
    auto frame = [&](int i) {
        Tweens().LookAt(*box, goal.Position() + Vec3(1, 0, i % 3), 0.0f);
        Tweens().ShakeRotation(goal, 0.1f, Vec3(5), 10, 90.0f);
        // Each move lasts 6 frames and a new one is made in each, so several overlap on every
        // mover and the pool has to hold them all.
        for (GameObject* mover : movers) Tweens().Move(*mover, Vec3(i, 0, 0), 0.1f);
        Tweens().Update(kFrame, kFrame);
    };
    // One second of warming up, ten times the longest tween, lets the pool and its buffers grow to
    // their lasting size.
    for (int i = 0; i < 60; ++i) frame(i);
    // Created only after the warm-up, since the growth up to that point is expected to allocate.
    test_support::AllocationCounter counter;
    for (int i = 0; i < 600; ++i) frame(i);
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
