// The trigger listener: the physics engine's overlap reports as enter, stay and exit
// notifications carrying the other collider's object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "player/trigger_listener_component.h"
#include "scene_fixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;

/// Counts the fixed steps the engine runs, to tell steps from frames.
class StepCounter : public platform::Component {
    PLATFORM_CLASS(StepCounter, platform::Component)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class TriggerListenerTest : public SceneFixture {
protected:
    platform::PhysicsModule physics{engine};
    TriggerListenerComponent* listener = nullptr;
    StepCounter* counter = nullptr;
    GameObject* first = nullptr;
    GameObject* second = nullptr;

    /// A static sphere trigger of radius 2 at the origin with a listener, and two kinematic
    /// bodies inside it.
    void BuildVolume() {
        Build([&](platform::Scene& scene) {
            GameObject& volume = scene.CreateObject("Volume");
            auto& sphere = volume.AddComponent<platform::SphereCollider>();
            sphere.isTrigger = true;
            sphere.radius = 2.0f;
            listener = &volume.AddComponent<TriggerListenerComponent>();
            counter = &volume.AddComponent<StepCounter>();
            first = &Body(scene, "First", Vec3(0.5f, 0.0f, 0.0f));
            second = &Body(scene, "Second", Vec3(-0.5f, 0.0f, 0.0f));
        });
    }

    static GameObject& Body(platform::Scene& scene, const std::string& name, const Vec3& at) {
        GameObject& object = scene.CreateObject(name);
        object.Position(at);
        object.AddComponent<platform::SphereCollider>().radius = 0.25f;
        object.AddComponent<platform::RigidBody>().isKinematic = true;
        return object;
    }
};

TEST_F(TriggerListenerTest, StayIsRaisedOncePerPhysicsStepForEachColliderInside) {
    BuildVolume();
    std::vector<std::string> entered;
    int firstStays = 0;
    int secondStays = 0;
    Keep(listener->OnEnterEvent.Add([&](GameObject& other) { entered.push_back(other.Name()); }));
    Keep(listener->OnStayEvent.Add([&](GameObject& other) {
        firstStays += &other == first;
        secondStays += &other == second;
    }));
    StepSeconds(1.0);  // 60 frames of 1/60 s hold about 50 physics steps of 0.02 s
    ASSERT_GT(counter->steps, 45);
    ASSERT_LT(counter->steps, 55);
    EXPECT_EQ(entered.size(), 2u);
    // The step that reports the enter reports no stay yet.
    EXPECT_EQ(firstStays, counter->steps - 1);
    EXPECT_EQ(secondStays, counter->steps - 1);
}

TEST_F(TriggerListenerTest, ExitCarriesTheObjectThatLeftAndStaysGoOnForTheOther) {
    BuildVolume();
    std::vector<GameObject*> exited;
    int secondStays = 0;
    int firstStays = 0;
    Keep(listener->OnExitEvent.Add([&](GameObject& other) { exited.push_back(&other); }));
    Keep(listener->OnStayEvent.Add([&](GameObject& other) {
        firstStays += &other == first;
        secondStays += &other == second;
    }));
    Step(3, 0.02f);
    first->Position(Vec3(10.0f, 0.0f, 0.0f));
    Step(1, 0.02f);
    ASSERT_EQ(exited, std::vector<GameObject*>{first});
    const int firstBefore = firstStays;
    const int secondBefore = secondStays;
    Step(5, 0.02f);
    EXPECT_EQ(firstStays, firstBefore);
    EXPECT_EQ(secondStays, secondBefore + 5);
    EXPECT_EQ(exited.size(), 1u);
}

TEST_F(TriggerListenerTest, ListenersComeAndGoAtAnyTime) {
    BuildVolume();
    // No subscriber: the reports are dropped without error.
    Step(3, 0.02f);
    std::vector<std::string> calls;
    auto a = listener->OnStayEvent.Add([&](GameObject&) { calls.push_back("a"); });
    Keep(listener->OnStayEvent.Add([&](GameObject&) { calls.push_back("b"); }));
    Step(1, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "b"}));
    a.Reset();
    calls.clear();
    Step(1, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "b"}));
}

}  // namespace
