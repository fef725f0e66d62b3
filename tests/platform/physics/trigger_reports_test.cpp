// Trigger reports: which pairs are reported, on which steps, to whom, and what switching off,
// deactivating and destroying report.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "physics_fixture.h"

namespace {

using platform::BoxCollider;
using platform::CharacterController;
using platform::Collider;
using platform::GameObject;
using platform::RigidBody;
using platform::Scene;
using platform::SphereCollider;
using platform::Vec3;
using Entry = ContactLog::Entry;

/// How the moving side of a pair is made and moved.
enum class Mover {
    Controller,
    KinematicBody,
    SimulatedBody,
    MovingTrigger,
    StaticSolid,
    StaticTrigger
};

struct TriggerCase {
    const char* name;
    Mover mover;
    /// The still side: a sphere of radius 1 at the origin, a trigger or solid.
    bool targetIsTrigger;
    bool targetHears;
    bool moverHears;
};

/// The reports of a pair that starts overlapping on step 7 and stops on step 13.
std::vector<Entry> Crossing(const std::string& other) {
    std::vector<Entry> expected{{"enter", other, 7}};
    for (int step = 8; step <= 12; ++step) expected.push_back({"stay", other, step});
    expected.push_back({"exit", other, 13});
    return expected;
}

class PhysicsTriggerTest : public PhysicsFixture,
                           public ::testing::WithParamInterface<TriggerCase> {};

// The mover crosses the target along X, half a unit per step from x = -4.25: the two overlap
// while |x| < 1.5, which the physics step sees on steps 7 to 12.
TEST_P(PhysicsTriggerTest, ReportsEnterStayAndExitOnExactSteps) {
    const TriggerCase& c = GetParam();
    GameObject* mover = nullptr;
    GameObject* target = nullptr;
    Build([&](Scene& scene) {
        target = &scene.CreateObject("Target");
        auto& sphere = target->AddComponent<SphereCollider>();
        sphere.radius = 1.0f;
        sphere.isTrigger = c.targetIsTrigger;
        mover = &scene.CreateObject("Mover");
        mover->Position(Vec3(-4.25f, 0.0f, 0.0f));
        switch (c.mover) {
            case Mover::Controller:
                mover->AddComponent<CharacterController>();
                break;
            case Mover::KinematicBody:
            case Mover::SimulatedBody: {
                auto& body = mover->AddComponent<RigidBody>();
                body.isKinematic = c.mover == Mover::KinematicBody;
                body.useGravity = false;
                mover->AddComponent<BoxCollider>();
                break;
            }
            case Mover::MovingTrigger:
                mover->AddComponent<RigidBody>().isKinematic = true;
                mover->AddComponent<SphereCollider>().isTrigger = true;
                break;
            case Mover::StaticSolid:
                mover->AddComponent<SphereCollider>();
                break;
            case Mover::StaticTrigger:
                mover->AddComponent<SphereCollider>().isTrigger = true;
                break;
        }
    });
    ContactLog& targetLog = Listen(*target);
    ContactLog& moverLog = Listen(*mover);
    if (c.mover == Mover::SimulatedBody)
        mover->GetComponent<RigidBody>()->Velocity(Vec3(0.5f / kStep, 0, 0));

    for (int k = 0; k < 16; ++k) {
        switch (c.mover) {
            case Mover::Controller:
                if (k > 0) mover->GetComponent<CharacterController>()->Move(Vec3(0.5f, 0, 0));
                break;
            case Mover::SimulatedBody:
                break;
            default:
                mover->Position(Vec3(-4.25f + 0.5f * static_cast<float>(k), 0, 0));
                break;
        }
        StepPhysics();
    }
    // Code placed the others for the 16th step; the simulated body moved on during it.
    EXPECT_NEAR(mover->Position().x, c.mover == Mover::SimulatedBody ? 3.75f : 3.25f, 1e-3f);
    EXPECT_EQ(targetLog.entries, c.targetHears ? Crossing("Mover") : std::vector<Entry>{});
    EXPECT_EQ(moverLog.entries, c.moverHears ? Crossing("Target") : std::vector<Entry>{});
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PhysicsTriggerTest,
    ::testing::Values(
        TriggerCase{"ControllerInTrigger", Mover::Controller, true, true, false},
        TriggerCase{"KinematicBodyInTrigger", Mover::KinematicBody, true, true, false},
        TriggerCase{"SimulatedBodyInTrigger", Mover::SimulatedBody, true, true, false},
        TriggerCase{"TriggerMeetsTrigger", Mover::MovingTrigger, true, true, true},
        TriggerCase{"MovingTriggerMeetsSolid", Mover::MovingTrigger, false, false, true},
        TriggerCase{"StaticSolidInStaticTrigger", Mover::StaticSolid, true, false, false},
        TriggerCase{"StaticTriggersNeverPair", Mover::StaticTrigger, true, false, false}),
    test_support::CaseName());

// Switching off, deactivating and destroying
// -------------------------------------------------------

/// What happens to one side of an overlapping pair.
struct SwitchCase {
    const char* name;
    /// Acts on the trigger ("Zone") or the body inside it ("Crate").
    bool onTrigger;
    std::function<void(GameObject&)> off;
    /// Undoes `off`, or empty when it cannot be undone.
    std::function<void(GameObject&)> on;
};

class PhysicsSwitchTest : public PhysicsFixture, public ::testing::WithParamInterface<SwitchCase> {
protected:
    GameObject* zone = nullptr;
    GameObject* crate = nullptr;
    /// What the trigger heard; kept here because some cases destroy the trigger.
    std::vector<Entry> heard;

    void SetUp() override {
        Build([&](Scene& scene) {
            zone = &scene.CreateObject("Zone");
            auto& volume = zone->AddComponent<SphereCollider>();
            volume.isTrigger = true;
            volume.radius = 2.0f;
            crate = &scene.CreateObject("Crate");
            crate->AddComponent<RigidBody>().isKinematic = true;
            crate->AddComponent<BoxCollider>();
        });
        Listen(*zone).sink = &heard;
        StepPhysics(3);
    }
};

// Switching off, deactivating or destroying either side reports nothing: the pair is forgotten.
// Switched on again, the overlap is new and reported as an enter on the next step.
TEST_P(PhysicsSwitchTest, ForgetsThePairSilentlyAndEntersAgainWhenBackOn) {
    const SwitchCase& c = GetParam();
    GameObject& subject = c.onTrigger ? *zone : *crate;
    ASSERT_EQ(heard, (std::vector<Entry>{
                         {"enter", "Crate", 1}, {"stay", "Crate", 2}, {"stay", "Crate", 3}}));
    heard.clear();

    c.off(subject);
    StepPhysics(3);
    EXPECT_TRUE(heard.empty());
    if (!c.on) return;

    c.on(subject);
    StepPhysics(2);
    EXPECT_EQ(heard, (std::vector<Entry>{{"enter", "Crate", 7}, {"stay", "Crate", 8}}));
}

void SetCollider(GameObject& object, bool on) {
    object.GetComponent<Collider>()->Enabled(on);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, PhysicsSwitchTest,
    ::testing::Values(
        SwitchCase{"TriggerSwitchedOff", true, [](GameObject& o) { SetCollider(o, false); },
                   [](GameObject& o) { SetCollider(o, true); }},
        SwitchCase{"TriggerDeactivated", true, [](GameObject& o) { o.SetActive(false); },
                   [](GameObject& o) { o.SetActive(true); }},
        SwitchCase{"ColliderSwitchedOff", false, [](GameObject& o) { SetCollider(o, false); },
                   [](GameObject& o) { SetCollider(o, true); }},
        SwitchCase{"BodyDeactivated", false, [](GameObject& o) { o.SetActive(false); },
                   [](GameObject& o) { o.SetActive(true); }},
        SwitchCase{"BodySwitchedOff", false,
                   [](GameObject& o) { o.GetComponent<RigidBody>()->Enabled(false); },
                   [](GameObject& o) { o.GetComponent<RigidBody>()->Enabled(true); }},
        SwitchCase{"BodyDestroyed",
                   false,
                   [](GameObject& o) { o.GetScene()->GetEngine().Destroy(o); },
                   {}},
        SwitchCase{"TriggerDestroyed",
                   true,
                   [](GameObject& o) { o.GetScene()->GetEngine().Destroy(o); },
                   {}}),
    test_support::CaseName());

// Receivers that change the scene while they are told
// -----------------------------------------------

/// Runs `action` with the other object on every trigger enter.
class EnterAction : public platform::Component, public platform::ContactReceiver {
    PLATFORM_CLASS(EnterAction, platform::Component)
public:
    std::function<void(GameObject& self, GameObject& other)> action;
    void OnTriggerEnter(GameObject& other) override { action(Owner(), other); }
};

class PhysicsReceiverSafetyTest : public PhysicsFixture {
protected:
    GameObject* zone = nullptr;
    std::vector<GameObject*> crates;

    /// A trigger with `count` kinematic crates inside it.
    void BuildZone(int count) {
        Build([&](Scene& scene) {
            zone = &scene.CreateObject("Zone");
            auto& volume = zone->AddComponent<SphereCollider>();
            volume.isTrigger = true;
            volume.radius = 3.0f;
            for (int i = 0; i < count; ++i) {
                GameObject& crate = scene.CreateObject("Crate" + std::to_string(i));
                crate.Position(Vec3(static_cast<float>(i), 0, 0));
                crate.AddComponent<RigidBody>().isKinematic = true;
                crate.AddComponent<BoxCollider>();
                crates.push_back(&crate);
            }
        });
    }
};

TEST_F(PhysicsReceiverSafetyTest, ReceiverDestroyingTheOtherObjectStopsItsReportToLaterReceivers) {
    BuildZone(1);
    zone->AddComponent<EnterAction>().action = [this](GameObject&, GameObject& other) {
        engine.Destroy(other);
    };
    ContactLog& later = Listen(*zone);
    StepPhysics(3);
    EXPECT_TRUE(later.entries.empty());
    EXPECT_EQ(GetScene().Find("Crate0"), nullptr);
}

TEST_F(PhysicsReceiverSafetyTest, ReceiverDeactivatingItsTriggerDropsTheRestOfTheStepsReports) {
    BuildZone(3);
    int enters = 0;
    zone->AddComponent<EnterAction>().action = [&](GameObject& self, GameObject&) {
        ++enters;
        self.SetActive(false);
    };
    StepPhysics(2);
    EXPECT_EQ(enters, 1);
}

TEST_F(PhysicsReceiverSafetyTest, ReceiverDestroyingEveryCrateDuringTheFirstReportIsSafe) {
    BuildZone(3);
    int enters = 0;
    zone->AddComponent<EnterAction>().action = [&](GameObject&, GameObject&) {
        ++enters;
        for (GameObject* crate : crates) engine.Destroy(*crate);
    };
    StepPhysics(2);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(physics.ObjectCount(), 1u);
}

// Reports follow the physics step, not the frame -------------------------------------------------

TEST_F(PhysicsReceiverSafetyTest, StayIsReportedOncePerPhysicsStepNotPerFrame) {
    BuildZone(2);
    ContactLog& log = Listen(*zone);
    Step(60);  // one second of 60 frames is 50 physics steps
    EXPECT_EQ(log.Count("enter"), 2);
    EXPECT_EQ(log.Count("stay"), 2 * 49);
}

// What a character's own volumes see
// ----------------------------------------------------------------

TEST_F(PhysicsFixture, VolumesUnderACharacterSeeTheWorldButNotTheCharacter) {
    GameObject* rig = nullptr;
    GameObject* volume = nullptr;
    Build([&](Scene& scene) {
        rig = &scene.CreateObject("Rig");
        rig->AddComponent<CharacterController>();
        volume = &scene.CreateObject("Volume", rig);
        auto& sphere = volume->AddComponent<SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = 2.0f;
        auto& other = scene.CreateObject("Inner", rig);
        other.AddComponent<SphereCollider>().isTrigger = true;
        auto& rock = scene.CreateObject("Rock");
        rock.Position(Vec3(2.0f, 0, 0));
        rock.AddComponent<BoxCollider>();
    });
    ContactLog& log = Listen(*volume);
    StepPhysics(1);
    EXPECT_EQ(log.entries, (std::vector<Entry>{{"enter", "Rock", 1}}));

    // Moving the rig carries its volume along: the rock falls out of reach.
    rig->Position(Vec3(-10.0f, 0, 0));
    StepPhysics(1);
    EXPECT_EQ(log.entries.back(), (Entry{"exit", "Rock", 2}));
}

TEST_F(PhysicsFixture, ChangedTriggerSizeTakesEffectAtTheNextStep) {
    GameObject* zone = nullptr;
    Build([&](Scene& scene) {
        zone = &scene.CreateObject("Zone");
        zone->AddComponent<SphereCollider>().isTrigger = true;
        auto& crate = scene.CreateObject("Crate");
        crate.Position(Vec3(3.0f, 0, 0));
        crate.AddComponent<RigidBody>().isKinematic = true;
        crate.AddComponent<BoxCollider>();
    });
    ContactLog& log = Listen(*zone);
    StepPhysics(1);
    EXPECT_TRUE(log.entries.empty());

    zone->GetComponent<SphereCollider>()->radius = 3.0f;
    zone->GetComponent<SphereCollider>()->FieldsChanged();
    StepPhysics(1);
    EXPECT_EQ(log.entries, (std::vector<Entry>{{"enter", "Crate", 2}}));

    // A scaled object scales its shape: a quarter of the size leaves the crate outside again.
    zone->LocalScale(Vec3(0.25f));
    StepPhysics(1);
    EXPECT_EQ(log.entries.back(), (Entry{"exit", "Crate", 3}));
}

}  // namespace
