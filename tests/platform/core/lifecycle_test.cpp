// Component life: creation, enable, start-up, frame callbacks, destruction and their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "scene_fixture.h"

namespace {

using platform::Component;
using platform::GameObject;
using platform::Scene;

// Records component callbacks as text in one shared list and compares it with the expected order.
// Small components append to the list, `Build` loads a scene of them and `Step` runs frames;
// deferred work and teardown write to it as well, so their order against the callbacks can be
// checked. Tests clear it between phases to look at one phase alone, and `SetUp` empties it
// because it outlives each fixture.
std::vector<std::string> gCalls;

/// Records every callback it receives as "name.Callback".
class Recorder : public Component {
    PLATFORM_CLASS(Recorder, Component)
public:
    std::string label = "r";
    void Awake() override { gCalls.push_back(label + ".Awake"); }
    void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
    void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
    void Start() override { gCalls.push_back(label + ".Start"); }
    void Update() override { gCalls.push_back(label + ".Update"); }
    void LateUpdate() override { gCalls.push_back(label + ".LateUpdate"); }
    void FixedUpdate() override { gCalls.push_back(label + ".FixedUpdate"); }
    void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
};

/// Starts before ordinary components.
class EarlyStarter : public Component {
    PLATFORM_CLASS(EarlyStarter, Component)
public:
    // Lower numbers start earlier: this one goes ahead of components that set no order, even those
    // created before it.
    static constexpr int kStartOrder = -10;
    void Start() override { gCalls.push_back("early.Start"); }
};

/// Implements no per-frame callback.
class Quiet : public Component {
    PLATFORM_CLASS(Quiet, Component)
};

/// Throws from Update.
class Thrower : public Component {
    PLATFORM_CLASS(Thrower, Component)
public:
    void Update() override { throw std::runtime_error("boom"); }
};

/// Counts fixed steps.
class Counter : public Component {
    PLATFORM_CLASS(Counter, Component)
public:
    // Points at a counter owned by the test. It is followed without a check, so it must be set
    // before the first fixed step.
    int* steps = nullptr;
    void FixedUpdate() override { ++*steps; }
};

/// Queues work on the main thread that reads its own label: from its start-up step and, when
/// asked, from its destruction.
class Poster : public Component {
    PLATFORM_CLASS(Poster, Component)
public:
    std::string label = "p";
    bool postOnDestroy = false;
    void Start() override { Post("posted at start"); }
    void OnDestroy() override {
        gCalls.push_back(label + ".OnDestroy");
        if (postOnDestroy) Post("posted at destruction");
    }

private:
    void Post(std::string what) {
        // The queued function holds `this` and reads the label when it runs, so it must run while
        // the component still exists. The scene load tests depend on that.
        GetEngine().Post([this, what] { gCalls.push_back(label + "." + what); });
    }
};

/// Asks for scene 0 from inside a frame.
class Loader : public Component {
    PLATFORM_CLASS(Loader, Component)
public:
    // Called in the middle of a frame, while the engine is still running this scene's components.
    void Update() override { GetEngine().LoadScene(0); }
};

class LifecycleTest : public SceneFixture {
protected:
    void SetUp() override { gCalls.clear(); }
    static Recorder& Add(GameObject& object, std::string label) {
        auto& recorder = object.AddComponent<Recorder>();
        // The label is set after `AddComponent` returns, so `Awake` must not have run by then or
        // it would be recorded as "r". During a build creation waits for the build to end; in play
        // the caller has to deactivate the object first.
        recorder.label = std::move(label);
        return recorder;
    }
};

TEST_F(LifecycleTest, SceneStartRunsCreationForAllBeforeAnyStartUpStepAndStartsByOrder) {
    Build([](Scene& scene) {
        Add(scene.CreateObject("A"), "a");
        scene.CreateObject("E").AddComponent<EarlyStarter>();
        Add(scene.CreateObject("B"), "b");
    });
    // `Awake` and `OnEnable` run as a pair for each component in scene order. The start order
    // moves `Start` alone, which is why E, created second, starts first.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                                "early.Start", "a.Start", "b.Start"}));
}

TEST_F(LifecycleTest, FrameOrderIsFixedThenUpdateThenLate) {
    Build([](Scene& scene) { Add(scene.CreateObject("A"), "a"); });
    gCalls.clear();
    // 0.02 seconds is one full fixed step, so all three frame callbacks show up in a single frame.
    Step(1, 0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowAccumulatedTime) {
    struct Case {
        float frame;
        int frames;
        int expectedSteps;
    };
    // With a fixed step of 0.02 s, two frames of 0.01 make one step, 0.05 makes two with 0.01 left
    // over, three of 0.005 stay short at 0.015, and a second cut into 60 frames makes 50.
    const Case cases[] = {
        {0.02f, 1, 1}, {0.01f, 2, 1}, {0.05f, 1, 2}, {0.005f, 3, 0}, {1.0f / 60, 60, 50}};
    for (const Case& c : cases) {
        // A fresh engine per case, so that time left over from one case cannot add a step to the
        // next.
        platform::Engine local;
        int steps = 0;
        local.LoadScene(
            [&](Scene& scene) { scene.CreateObject("C").AddComponent<Counter>().steps = &steps; });
        for (int i = 0; i < c.frames; ++i) local.RunFrame(c.frame);
        EXPECT_EQ(steps, c.expectedSteps) << "frame " << c.frame << " x " << c.frames;
    }
}

TEST_F(LifecycleTest, ObjectCreatedDuringPlayStartsBeforeItsFirstUpdate) {
    Build([](Scene&) {});
    // This frame and the later one add up to 0.015 s, less than a fixed step, so no `FixedUpdate`
    // appears in the lists below.
    Step(1, 0.005f);
    GameObject& late = GetScene().CreateObject("Late");
    late.SetActive(false);
    Add(late, "late");
    // Activation runs `Awake` and `OnEnable` at once, while `Start` waits for the next frame.
    late.SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    Step(1, 0.01f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start",
                                                "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForItsFirstActivation) {
    GameObject* parent = nullptr;
    Build([&](Scene& scene) {
        parent = &scene.CreateObject("P");
        parent->SetActive(false);
        Add(parent->CreateChild("C"), "c");
    });
    // The child is active itself, yet the inactive parent holds back even its `Awake`.
    EXPECT_TRUE(gCalls.empty());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(gCalls.back(), "c.OnDisable");
    // Switching off the parent changes what the child gets from the hierarchy, not the child's own
    // flag.
    EXPECT_FALSE(parent->Child(0)->ActiveInHierarchy());
    EXPECT_TRUE(parent->Child(0)->ActiveSelf());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCallbacks) {
    Recorder* recorder = nullptr;
    Build([&](Scene& scene) { recorder = &Add(scene.CreateObject("A"), "a"); });
    recorder->Enabled(false);
    // Drops the `OnDisable` just recorded. The frame that follows is long enough for a fixed step,
    // so an empty list means that all three callbacks were skipped.
    gCalls.clear();
    Step(1, 0.02f);
    EXPECT_TRUE(gCalls.empty());
    recorder->Enabled(true);
    Step(1, 0.02f);
    // Enabling again repeats `OnEnable` but neither `Awake` nor `Start`.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.OnEnable", "a.FixedUpdate", "a.Update",
                                                "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ClassWithoutFrameCallbacksDeclaresNone) {
    EXPECT_EQ(Quiet::StaticClass().engineHooks, 0);
    // `Recorder` overrides eight callbacks, but just the three per-frame ones have a bit here.
    EXPECT_EQ(Recorder::StaticClass().engineHooks,
              platform::kHookUpdate | platform::kHookLateUpdate | platform::kHookFixedUpdate);
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsGoneAtOnceThroughEveryReference) {
    GameObject* object = nullptr;
    Build([&](Scene& scene) {
        object = &scene.CreateObject("A");
        Add(*object, "a");
        Add(object->CreateChild("Child"), "child");
    });
    // Both references are taken before the destruction, and afterwards they are asked instead of
    // the raw pointer.
    platform::Ref<GameObject> ref(object);
    platform::Ref<Recorder> child(object->Child(0)->GetComponent<Recorder>());
    gCalls.clear();
    engine.Destroy(*object);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    EXPECT_EQ(GetScene().Find("A"), nullptr);
    // Children go before their parent, and each component is disabled before it is destroyed.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy", "a.OnDisable",
                                                "a.OnDestroy"}));
    gCalls.clear();
    // A later frame must not repeat or add a teardown callback.
    Step();
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(LifecycleTest, DestroyingAParentDestroysEveryChild) {
    GameObject* parent = nullptr;
    Build([&](Scene& scene) {
        parent = &scene.CreateObject("P");
        for (int i = 0; i < 5; ++i)
            Add(parent->CreateChild('C' + std::to_string(i)), 'c' + std::to_string(i));
    });
    // Collected now, because the parent can no longer be asked for its children once it is
    // destroyed.
    std::vector<platform::Ref<GameObject>> children;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) children.emplace_back(parent->Child(i));
    gCalls.clear();
    engine.Destroy(*parent);
    for (const auto& child : children) EXPECT_FALSE(child);
    // The parent has no `Recorder`, so the five calls come from the five children.
    EXPECT_EQ(std::count_if(gCalls.begin(), gCalls.end(),
                            [](const std::string& c) { return c.ends_with("OnDestroy"); }),
              5);
}

TEST_F(LifecycleTest, DelayedDestroyHappensWhenGameTimeIsDue) {
    GameObject* object = nullptr;
    Build([&](Scene& scene) { object = &scene.CreateObject("A"); });
    platform::Ref<GameObject> ref(object);
    engine.Destroy(*object, 0.5f);
    // 0.4 s is short of the 0.5 s delay; another 0.15 s brings the total to 0.55 s and past it.
    StepSeconds(0.4);
    EXPECT_TRUE(ref);
    StepSeconds(0.15);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndNextCallbackRuns) {
    Build([](Scene& scene) {
        // Created before A, so its exception comes first and A's callbacks show that the frame
        // went on.
        scene.CreateObject("T").AddComponent<Thrower>();
        Add(scene.CreateObject("A"), "a");
    });
    gCalls.clear();
    Step(1, 0.01f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadReplacesObjectsButKeepsSurvivors) {
    engine.SetScenes({[](Scene& scene) { Add(scene.CreateObject("Level"), "level"); }});
    engine.LoadScene(0);
    // Made outside the scene's builder, so the second load cannot create it anew; the address
    // compared below must be that of this very object.
    GameObject& keeper = GetScene().CreateObject("Keeper");
    engine.DontDestroyOnLoad(keeper);
    platform::Ref<GameObject> level(GetScene().Find("Level"));
    engine.LoadScene(0);
    EXPECT_FALSE(level);
    EXPECT_NE(GetScene().Find("Level"), nullptr);
    EXPECT_EQ(GetScene().Find("Keeper"), &keeper);
    // One scene is registered, so index 3 is out of range.
    EXPECT_THROW(engine.LoadScene(3), std::out_of_range);
}

TEST_F(LifecycleTest, SceneLoadRequestedInsideAFrameHappensAtItsEnd) {
    int builds = 0;
    engine.SetScenes({[&](Scene& scene) {
        ++builds;
        // Just the first build gets a `Loader`; the second scene therefore asks for no further
        // load.
        if (builds == 1) scene.CreateObject("L").AddComponent<Loader>();
    }});
    engine.LoadScene(0);
    Step();
    // The first build comes from the load outside a frame, the second from the request made inside
    // it.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(GetScene().Find("L"), nullptr);
}

TEST_F(LifecycleTest, FailedBuildLeavesNothingHalfLoaded) {
    EXPECT_THROW(Build([](Scene& scene) {
                     Add(scene.CreateObject("A"), "a");
                     throw std::runtime_error("bad scene");
                 }),
                 std::runtime_error);
    EXPECT_TRUE(GetScene().Roots().empty());
    // The build threw before creation ran, so A gets no `Awake` and no `OnDestroy` either.
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(LifecycleTest, DeferredWorkRunsOncePerFrameAfterLateUpdate) {
    Build([](Scene& scene) { Add(scene.CreateObject("A"), "a"); });
    gCalls.clear();
    engine.Post([] {
        gCalls.push_back("deferred");
        // Queued while the queue is being run, so it belongs to the next frame; the first list
        // below ends at "deferred".
        platform::Engine::Current().Post([] { gCalls.push_back("next frame"); });
    });
    Step(1, 0.01f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "deferred"}));
    Step(1, 0.01f);
    EXPECT_EQ(gCalls.back(), "next frame");
}

TEST_F(LifecycleTest, WorkQueuedByAReplacedSceneNeverReachesTheNextOne) {
    struct Case {
        const char* what;
        bool postOnDestroy;
        std::vector<std::string> calls;
    };
    // In both cases the old component's queued work runs before the new scene's first `Awake`.
    // What `Start` queued runs before `OnDestroy`, and what `OnDestroy` queued runs right after
    // it, while the label can still be read.
    const std::vector<Case> cases{
        {"work queued while the scene ran",
         false,
         {"old.posted at start", "old.OnDestroy", "new.Awake", "new.OnEnable", "new.Start"}},
        {"work queued by the teardown",
         true,
         {"old.posted at start", "old.OnDestroy", "old.posted at destruction", "new.Awake",
          "new.OnEnable", "new.Start"}},
    };
    for (const Case& c : cases) {
        Build([&](Scene& scene) {
            auto& poster = scene.CreateObject("Old").AddComponent<Poster>();
            poster.label = "old";
            poster.postOnDestroy = c.postOnDestroy;
        });
        gCalls.clear();

        // Replaced before its first frame: the old scene's work runs before its objects go.
        Build([](Scene& scene) { Add(scene.CreateObject("New"), "new"); });
        EXPECT_EQ(gCalls, c.calls) << c.what;
        gCalls.clear();
        // A frame of the new scene would expose leftover work, as each such call is recorded with
        // the "old." prefix.
        Step();
        EXPECT_TRUE(std::none_of(gCalls.begin(), gCalls.end(), [](const std::string& call) {
            return call.starts_with("old.");
        })) << c.what;
    }
}

TEST_F(LifecycleTest, AQueuedLoadRunsTheRestOfItsBatchBeforeTheOldSceneGoes) {
    Poster* poster = nullptr;
    Build([&](Scene& scene) {
        poster = &scene.CreateObject("Old").AddComponent<Poster>();
        poster->label = "old";
    });
    // Lets the work queued by the poster's `Start` run now, so that the batch below holds just the
    // two functions posted here.
    Step();
    gCalls.clear();
    // The load is asked for by the first function of the batch and must wait, because the second
    // still reads the label of a component in the old scene.
    engine.Post([this] { Build([](Scene& scene) { Add(scene.CreateObject("New"), "new"); }); });
    engine.Post([poster] { gCalls.push_back(poster->label + ".queued after the load"); });

    Step();

    ASSERT_GE(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0], "old.queued after the load");
    EXPECT_EQ(gCalls[1], "old.OnDestroy");
}

TEST_F(LifecycleTest, WorkThatKeepsQueueingItselfIsDroppedAtASceneLoad) {
    int runs = 0;
    // Each run queues the next, so the queue is never empty and a load that waited for it to empty
    // would not end.
    std::function<void()> again = [&] {
        ++runs;
        engine.Post(again);
    };
    engine.Post(again);

    Build([](Scene& scene) { scene.CreateObject("New"); });
    const int runsAtTheLoad = runs;
    Step();

    // More than one run shows that the load works through requeued calls for a while; the equal
    // count after a frame shows that the last one was dropped.
    EXPECT_GT(runsAtTheLoad, 1);
    EXPECT_EQ(runs, runsAtTheLoad);
}

TEST_F(LifecycleTest, WorkQueuedByAFailedBuildIsDropped) {
    EXPECT_THROW(Build([](Scene& scene) {
                     auto& poster = scene.CreateObject("Half").AddComponent<Poster>();
                     // Refers to a component of the build that fails just below, so it must not
                     // run once that build is undone.
                     scene.GetEngine().Post([&poster] { gCalls.push_back(poster.label); });
                     throw std::runtime_error("bad scene");
                 }),
                 std::runtime_error);
    // Work still queued would run in this frame and show up in the list.
    Step();
    EXPECT_TRUE(gCalls.empty());
}

}  // namespace
