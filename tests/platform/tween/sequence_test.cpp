// Sequences: layout of appended and joined steps, pauses and callbacks, start values read when a
// step is reached, nesting, and the errors of building one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace {

using platform::Axis;
using platform::Ease;
using platform::GameObject;
using platform::Sequence;
using platform::Tween;
using platform::TweenEngine;
using platform::Vec3;

class SequenceTest : public TweenFixture {
protected:
    std::vector<std::string> log;
    // The callback keeps its own copy of the text but writes through the fixture, so it must not
    // outlive the test. The order of the log is then the order in which callbacks ran.
    std::function<void()> Note(std::string entry) {
        return [this, entry] { log.push_back(entry); };
    }
};

TEST_F(SequenceTest, StepsReadTheirStartWhenReachedSoEachBeginsWhereTheLastEnded) {
    // The backpack's pick-up: over the bag, down to its height, into the bag, then hidden.
    GameObject& bag = GetScene().CreateObject("Bag");
    bag.Position(Vec3(0, 1, 0));
    box->Position(Vec3(4, 0, 0));
    Sequence seq = Tweens().Sequence(*box);
    // The second step moves Y only, from 3 down to 1. Had it read its start when built, it would
    // have begun at the box's first height, 0. LocalMove likewise depends on the callback before
    // it: its target of 0.5 on X is relative to the bag only because the box has become the bag's
    // child by then.
    seq.Append(Tweens().Move(*box, Vec3(0, 3, 0), 0.5f).Ease(Ease::OutBack))
        .Append(Tweens().Move(*box, Axis::Y, 1.0f, 0.5f).Ease(Ease::OutBack))
        .AppendCallback([&] { box->SetParent(&bag, true); })
        .Append(Tweens().LocalMove(*box, Vec3(0.5f, 0, 0), 0.25f))
        .AppendCallback(Note("resize"))
        .AppendCallback(Note("hide"))
        .OnComplete(Note("done"));

    // Each step ends on its frame; the next may already have taken the sliver of time past it.
    Step(30);
    EXPECT_TRUE(Near(box->Position(), Vec3(0, 3, 0)));
    Step(30);
    EXPECT_TRUE(Near(box->Position(), Vec3(0, 1, 0)));
    // The world position checked just above is still (0, 1, 0) after the change of parent, so
    // SetParent with true keeps the box where it stands instead of reusing its old local position.
    EXPECT_EQ(box->Parent(), &bag);
    // The last move takes 0.25 s, which is 15 frames. After 14 nothing is logged. The 15th ends
    // the move, and both callbacks and the completion run in that same frame, in the order they
    // were added.
    Step(14);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(seq.IsActive());
    Step();
    EXPECT_TRUE(Near(box->LocalPosition(), Vec3(0.5f, 0, 0), 1e-6f));
    EXPECT_EQ(log, (std::vector<std::string>{"resize", "hide", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, JoinStartsWithTheLastAppendedStepAndTheLongestSetsTheNextStart) {
    // The layout is "a" from 0 to 0.25 s, "b" from 0 to 0.5 s and "c" from 0.5 to 0.75 s. Without
    // the rule of the longest, "c" would start at 0.25 s, when "a" ends.
    GameObject& other = GetScene().CreateObject("Other");
    Tweens()
        .Sequence(*box)
        .Append(Tweens().Scale(*box, 2.0f, 0.25f).OnComplete(Note("a")))
        .Join(Tweens().Scale(other, 2.0f, 0.5f).Ease(Ease::Linear).OnComplete(Note("b")))
        .Append(Tweens().Move(*box, Vec3(1, 0, 0), 0.25f).OnComplete(Note("c")));
    Step(15);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    // Linear, and halfway through its 0.5 s, so the scale is halfway from 1 to 2.
    EXPECT_TRUE(Near(other.LocalScale(), Vec3(1.5f)));
    Step(15);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // "c" is only due to start here, so the box has not visibly moved yet. Near leaves room for a
    // tiny first part of the move.
    EXPECT_TRUE(Near(box->Position(), Vec3(0)));
    Step(15);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SequenceTest, IntervalsPauseAndStepDelaysCountInTheLayout) {
    // The death overlay: in over 1.5 s, hold 1 s, out over 1.5 s.
    Sequence seq = Tweens().Sequence(*box);
    // The first scale fills 0 to 1.5 s, the pause lasts to 2.5 s, the step's own delay to 3 s and
    // the second scale to 4 s, where the callback is due.
    seq.Append(Tweens().Scale(*box, 2.0f, 1.5f))
        .AppendInterval(1.0f)
        .Append(Tweens().Scale(*box, 1.0f, 1.0f).Delay(0.5f))
        .AppendCallback(Note("end"));
    StepSeconds(1.5);
    EXPECT_EQ(box->LocalScale(), Vec3(2));
    StepSeconds(1.5);
    EXPECT_EQ(box->LocalScale(), Vec3(2));  // held, then the step's own delay
    // Stops one frame short of 4 s, so the single Step after it shows that the callback comes on
    // the very frame the last step ends.
    StepSeconds(1.0 - 1.0 / 60);
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_EQ(box->LocalScale(), Vec3(1));
    EXPECT_EQ(log, std::vector<std::string>{"end"});
}

TEST_F(SequenceTest, OneLongFrameRunsEveryStepInOrderToItsEnd) {
    Tweens()
        .Sequence(*box)
        .Append(Tweens().Move(*box, Vec3(1, 0, 0), 0.2f))
        .AppendCallback(Note("first"))
        .Append(Tweens().Move(*box, Axis::Z, 2.0f, 0.2f).OnComplete(Note("second")))
        .AppendInterval(0.3f)
        .AppendCallback(Note("third"));
    // The steps add up to 0.7 s, well inside the 2 s frame. Time left over from one step has to
    // pass on to the next within the same update. The Z move keeps the X reached by the first one,
    // hence (1, 0, 2).
    Step(1, 2.0f);
    EXPECT_EQ(box->Position(), Vec3(1, 0, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(SequenceTest, SequencesNest) {
    Sequence pulse = Tweens().Sequence(*box);
    // Filled before it is appended below, because a sequence that is already a step of another
    // refuses new steps.
    pulse.Append(Tweens().Scale(*box, 1.25f, 0.25f)).Append(Tweens().Scale(*box, 0.75f, 0.25f));
    Tweens().Sequence(*box).AppendInterval(0.25f).Append(pulse).AppendCallback(Note("after pulse"));
    // The pulse runs from 0.25 to 0.75 s of the outer sequence. 30 frames reach 0.5 s, the end of
    // its first half at scale 1.25, and 15 more reach its end, where the outer callback follows.
    Step(30);
    EXPECT_TRUE(Near(box->LocalScale(), Vec3(1.25f)));
    EXPECT_TRUE(log.empty());
    Step(15);
    EXPECT_EQ(box->LocalScale(), Vec3(0.75f));
    EXPECT_EQ(log, std::vector<std::string>{"after pulse"});
}

TEST_F(SequenceTest, AnEmptySequenceEndsOnTheNextFrame) {
    // With no steps there is nothing to wait for, yet the end still goes the usual way: one frame
    // runs OnComplete and marks the completion as done.
    Sequence seq = Tweens().Sequence(*box).OnComplete(Note("done"));
    Step();
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_TRUE(seq.Completion().Done());
}

TEST_F(SequenceTest, AnUnscaledSequencePlaysItsStepsOnRealTime) {
    // Only the sequence is set to unscaled time, not the scale inside it. The step must follow its
    // sequence's clock, or it would stand still during the pause.
    Tweens().Sequence(*box).Append(Tweens().Scale(*box, 2.0f, 0.25f)).UnscaledTime();
    engine.GetTime().paused = true;
    Step(15);
    EXPECT_EQ(box->LocalScale(), Vec3(2));
}

TEST_F(SequenceTest, AKilledStepIsSkippedAndTheSequenceGoesOn) {
    Tween first = Tweens().Scale(*box, 2.0f, 0.25f);
    Tweens().Sequence(*box).Append(first).AppendCallback(Note("after"));
    Step(5);
    // Killed after 5 of its 15 frames. The box keeps the partly grown scale, neither jumping to
    // the end value nor going back, and the callback has run by the time the step would have
    // ended.
    first.Kill();
    const Vec3 stopped = box->LocalScale();
    Step(10);
    EXPECT_EQ(box->LocalScale(), stopped);
    EXPECT_EQ(log, std::vector<std::string>{"after"});
}

TEST_F(SequenceTest, ACallbackThatKillsItsSequenceEndsItThere) {
    Sequence seq = Tweens().Sequence(*box);
    // The lambda holds seq by reference, so seq has to outlive the frames played below. The kill
    // must also hold back the second callback, although it is due at the same moment.
    seq.AppendCallback([&] { seq.Kill(); })
        .AppendCallback(Note("never"))
        .OnComplete(Note("never either"));
    Step(3);
    EXPECT_TRUE(log.empty());
    // A killed sequence does not run OnComplete, but its completion still counts as done, so code
    // that waits on it is not left hanging.
    EXPECT_TRUE(seq.Completion().Done());
}

// Errors
// -------------------------------------------------------------------------------------------

struct BuildError {
    // Becomes part of the test's name through the generator at the end of the list, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    std::function<void(TweenEngine&, GameObject&)> act;
    // A piece of the expected text; the rest of the message may change freely.
    const char* message;
};

// The parameter comes through WithParamInterface because TweenFixture already brings in the gtest
// base class; TestWithParam would add it a second time.
class SequenceError : public TweenFixture, public ::testing::WithParamInterface<BuildError> {};

TEST_P(SequenceError, IsRefusedWithAClearMessage) {
    const BuildError& c = GetParam();
    try {
        c.act(Tweens(), *box);
        // FAIL records the failure and returns from the test, so the catch below does not mistake
        // it for the expected error.
        FAIL() << "no error";
    } catch (const std::exception& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
        // Each message must also name the object in quotes, which tells the reader whose sequence
        // was built wrongly.
        EXPECT_NE(what.find("\"Box\""), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(BadBuilds, SequenceError,
                         ::testing::Values(BuildError{"AppendAfterStart",
                                                      [](TweenEngine& tweens, GameObject& o) {
                                                          Sequence seq = tweens.Sequence(o);
                                                          seq.AppendInterval(1.0f);
                                                          // 0.1 s into a 1 s interval: the sequence is under
                                                          // way but far from finished, so the refusal comes
                                                          // from having started, not from having ended.
                                                          tweens.Update(0.1f, 0.1f);
                                                          seq.Append(tweens.Scale(o, 2.0f, 1.0f));
                                                      },
                                                      "already started"},
                                           BuildError{"StepInTwoSequences",
                                                      [](TweenEngine& tweens, GameObject& o) {
                                                          Tween step = tweens.Scale(o, 2.0f, 1.0f);
                                                          tweens.Sequence(o).Append(step);
                                                          // The first Append is accepted and takes the step;
                                                          // only this second one throws.
                                                          tweens.Sequence(o).Append(step);
                                                      },
                                                      "already in a sequence"},
                                           BuildError{"StepAlreadyPlaying",
                                                      [](TweenEngine& tweens, GameObject& o) {
                                                          Tween step = tweens.Scale(o, 2.0f, 1.0f);
                                                          // A tween outside any sequence plays by itself from
                                                          // the next update, so it has to be appended before
                                                          // that.
                                                          tweens.Update(0.1f, 0.1f);
                                                          tweens.Sequence(o).Append(step);
                                                      },
                                                      "already started playing"},
                                           BuildError{"Itself",
                                                      [](TweenEngine& tweens, GameObject& o) {
                                                          Sequence seq = tweens.Sequence(o);
                                                          seq.Join(seq);
                                                      },
                                                      "cannot contain itself"},
                                           BuildError{"DelayOfAStep",
                                                      [](TweenEngine& tweens, GameObject& o) {
                                                          Tween step = tweens.Scale(o, 2.0f, 1.0f);
                                                          tweens.Sequence(o).Append(step);
                                                          // A step's delay counts in the layout of its
                                                          // sequence, so it must be set before the step is
                                                          // appended.
                                                          step.Delay(1.0f);
                                                      },
                                                      "already in a sequence"},
                                           BuildError{"FillingANestedSequence",
                                                      [](TweenEngine& tweens, GameObject& o) {
                                                          Sequence inner = tweens.Sequence(o);
                                                          tweens.Sequence(o).Append(inner);
                                                          inner.AppendInterval(1.0f);
                                                      },
                                                      "step of another sequence"},
                                           BuildError{"NegativeInterval",
                                                      [](TweenEngine& tweens, GameObject& o) {
                                                          tweens.Sequence(o).AppendInterval(-1);
                                                      },
                                                      "interval"},
                                           BuildError{"EmptyCallback",
                                                      [](TweenEngine& tweens, GameObject& o) {
                                                          // No update follows, so the error has to come from
                                                          // AppendCallback itself and not later, when the step
                                                          // would be reached.
                                                          tweens.Sequence(o).AppendCallback(
                                                              nullptr);
                                                      },
                                                      "callback is empty"}),
                         [](const auto& named) { return std::string(named.param.name); });

}  // namespace
