// Timed routines and delayed calls: waits, names, stopping, and their owner's death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_fixture.h"

namespace {

using platform::Component;
using platform::Routine;
using platform::RoutineHandle;
using platform::Scene;
namespace Wait = platform::Wait;

/// A component whose routines write what they reach into a log.
class Worker : public Component {
    PLATFORM_CLASS(Worker, Component)
public:
    std::vector<std::string> log;

    // The part before the first wait runs without a frame: tests see "begin" in the log as soon as
    // StartRoutine returns. "end" follows only once the wait is over.
    Routine Timed(float seconds) {
        log.push_back("begin");
        co_await Wait::Seconds(seconds);
        log.push_back("end");
    }
    Routine Real(int milliseconds) {
        co_await Wait::RealMs(milliseconds);
        log.push_back("real");
    }
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            co_await Wait::NextFrame();
            log.push_back("frame");
        }
    }
    Routine Awaits(RoutineHandle other) {
        co_await Wait::For(other);
        log.push_back("after other");
    }
    Routine Throws() {
        co_await Wait::NextFrame();
        throw std::runtime_error("routine failed");
    }
    // Works only when started under the name "self", since it stops itself by that name. The stop
    // does not cut off code already running: the body carries on to its next co_await and is
    // dropped there, so the last line must not be reached.
    Routine StopsItself() {
        log.push_back("stopping");
        StopRoutine("self");
        co_await Wait::NextFrame();
        log.push_back("never");
    }
};

class RoutineTest : public SceneFixture {
protected:
    // Points at a component that belongs to the scene object "W", so it must not be used once that
    // object is destroyed.
    Worker* worker = nullptr;
    void SetUp() override {
        Build([this](Scene& scene) { worker = &scene.CreateObject("W").AddComponent<Worker>(); });
    }
};

TEST_F(RoutineTest, GameTimeWaitEndsOnTheFirstFrameAtOrPastTheTime) {
    worker->StartRoutine("Mining", worker->Timed(0.1f));
    EXPECT_EQ(worker->log, std::vector<std::string>{"begin"});
    Step(5, 0.02f);  // 0.1 s: due
    EXPECT_EQ(worker->log, (std::vector<std::string>{"begin", "end"}));
}

// Both waits are 50 ms and six frames of 0.01 s make 60 ms. While paused, only the real-time wait
// uses them up. After the pause the game-time wait still needs its full 0.05 s, which the next six
// frames supply.
TEST_F(RoutineTest, GameTimeStandsStillWhilePausedButRealTimeRuns) {
    worker->StartRoutine("a", worker->Timed(0.05f));
    worker->StartRoutine("b", worker->Real(50));
    engine.GetTime().paused = true;
    Step(6, 0.01f);
    EXPECT_EQ(worker->log, (std::vector<std::string>{"begin", "real"}));
    engine.GetTime().paused = false;
    Step(6, 0.01f);
    EXPECT_EQ(worker->log.back(), "end");
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    worker->StartRoutine("f", worker->Frames(3));
    Step();
    EXPECT_EQ(worker->log.size(), 1u);
    // Five more frames bring only two more entries, because the loop ends at three.
    Step(5);
    EXPECT_EQ(worker->log.size(), 3u);
}

TEST_F(RoutineTest, RoutineCanAwaitAnotherRoutine) {
    RoutineHandle first = worker->StartRoutine("first", worker->Timed(0.1f));
    worker->StartRoutine("second", worker->Awaits(first));
    // At 0.05 s the first routine is halfway through its 0.1 s. The next 0.1 s takes it past its
    // end, and the one awaiting it resumes within the same stretch, always after "end".
    StepSeconds(0.05);
    EXPECT_FALSE(first.Done());
    StepSeconds(0.1);
    EXPECT_TRUE(first.Done());
    EXPECT_EQ(worker->log, (std::vector<std::string>{"begin", "end", "after other"}));
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatNameAndCompletesIt) {
    RoutineHandle mining = worker->StartRoutine("Mining", worker->Timed(0.1f));
    worker->StartRoutine("Scanning", worker->Timed(0.1f));
    worker->StopRoutine("Mining");
    // A stopped routine counts as done at once, without waiting for a frame. Both had logged
    // "begin" when started, so the single "end" must come from "Scanning".
    EXPECT_TRUE(mining.Done());
    StepSeconds(0.2);
    EXPECT_EQ(worker->log, (std::vector<std::string>{"begin", "begin", "end"}));
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    worker->StartRoutine("self", worker->StopsItself());
    Step(3);
    EXPECT_EQ(worker->log, std::vector<std::string>{"stopping"});
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndRemoved) {
    RoutineHandle handle = worker->StartRoutine("t", worker->Throws());
    // The throw comes on the first frame after the start. It must not escape from Step, and the
    // routine must end as done, not stay in the running count.
    Step(2);
    EXPECT_TRUE(handle.Done());
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutinesAndCalls) {
    RoutineHandle handle = worker->StartRoutine("Mining", worker->Timed(0.1f));
    bool called = false;
    worker->Invoke("Init", 0.05f, [&] { called = true; });
    engine.Destroy(worker->Owner());
    // Done is true straight after Destroy, before any frame. The 0.2 s that follow pass both the
    // 0.05 s call and the 0.1 s wait, so either would have shown itself had it survived.
    EXPECT_TRUE(handle.Done());
    StepSeconds(0.2);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallRunsAfterItsDelayUnlessCancelled) {
    int inits = 0;
    int unlocks = 0;
    // A delay shorter than a frame still waits for the next Step.
    worker->Invoke("Init", 0.001f, [&] { ++inits; });
    worker->Invoke("Unlock", 0.5f, [&] { ++unlocks; });
    EXPECT_TRUE(worker->IsInvoking("Unlock"));
    Step();
    EXPECT_EQ(inits, 1);
    worker->CancelInvoke("Unlock");
    EXPECT_FALSE(worker->IsInvoking("Unlock"));
    // Twice the cancelled call's 0.5 s delay, so it would have run by now. It also shows that
    // "Init" ran once and does not repeat.
    StepSeconds(1.0);
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(inits, 1);
}

TEST_F(RoutineTest, FinishedRoutineSlotsAreReused) {
    for (int i = 0; i < 100; ++i) {
        worker->StartRoutine("f", worker->Frames(1));
        Step();
    }
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

}  // namespace
