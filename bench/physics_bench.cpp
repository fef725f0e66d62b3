// Physics step cost on a map the size of the game's: 480 hexagonal tiles with 500 bodies resting
// on them, and the character's five trigger volumes walking among them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_receiver.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"

namespace {

using platform::GameObject;
using platform::Scene;
using platform::Vec3;

/// Stands in for the game's trigger listeners: hears every report and counts it.
class CountingListener : public platform::Component, public platform::ContactReceiver {
    PLATFORM_CLASS(CountingListener, platform::Component)
public:
    int reports = 0;
    void OnTriggerEnter(GameObject&) override { ++reports; }
    void OnTriggerStay(GameObject&) override { ++reports; }
    void OnTriggerExit(GameObject&) override { ++reports; }
};

constexpr int kColumns = 24;
constexpr int kRows = 20;
constexpr int kBodies = 500;
constexpr float kStep = 0.02f;
/// The character walks a circle of this radius around the map's middle; bodies lie further out.
constexpr float kWalkRadius = 3.0f;

/// The map, the bodies at rest on it and the character with its volumes.
struct Map {
    platform::Engine engine;
    platform::PhysicsModule module{engine};
    GameObject* rig = nullptr;
    platform::CharacterController* controller = nullptr;
    Vec3 middle{0.0f};
    float angle = 0.0f;

    /// The map loaded and, when `settle`, stepped until every body has landed and fallen asleep.
    explicit Map(bool settle = true) {
        engine.LoadScene([this](Scene& scene) { Build(scene); });
        // Let everything land and fall asleep, as it has when the player comes by.
        for (int i = 0; settle && i < 600 && Awake() > 0; ++i) module.GetPhysics().Step(kStep);
    }

    int Awake() {
        int awake = 0;
        for (platform::RigidBody* body : engine.GetScene().FindAll<platform::RigidBody>())
            awake += !body->IsSleeping();
        return awake;
    }

    void Build(Scene& scene) {
        const float spacing = std::sqrt(3.0f);
        std::vector<Vec3> spots;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const Vec3 at(
                    spacing * (static_cast<float>(column) + 0.5f * static_cast<float>(row % 2)),
                    0.0f, 1.5f * static_cast<float>(row));
                GameObject& tile = scene.CreateObject("Tile");
                tile.Position(at - Vec3(0, 0.5f, 0));
                tile.AddComponent<platform::HexPrismCollider>();
                spots.push_back(at);
            }
        middle = spots[static_cast<std::size_t>((kRows / 2) * kColumns + kColumns / 2)];
        int placed = 0;
        for (int pass = 0; pass < 2 && placed < kBodies; ++pass)
            for (const Vec3& spot : spots) {
                if (placed == kBodies) break;
                if (glm::length(spot - middle) < kWalkRadius + 3.0f) continue;
                GameObject& body = scene.CreateObject("Resource");
                body.Position(spot + Vec3(pass ? 0.35f : -0.35f, 0.25f, 0));
                body.AddComponent<platform::BoxCollider>().size = Vec3(0.4f);
                body.AddComponent<platform::RigidBody>();
                ++placed;
            }

        rig = &scene.CreateObject("Player");
        rig->Position(middle + Vec3(kWalkRadius, 0.02f, 0));
        controller = &rig->AddComponent<platform::CharacterController>();
        controller->radius = 0.4f;
        controller->height = 1.8f;
        controller->center = Vec3(0, 0.9f, 0);
        AddSphere(scene, "Zone", 0.5f);
        AddSphere(scene, "Interaction", 1.2f);
        AddSphere(scene, "Magnet", 2.5f);
        GameObject& scanner = Volume(scene, "Scanner", Vec3(0, 0.5f, 1.5f));
        auto& beam = scanner.AddComponent<platform::BoxCollider>();
        beam.isTrigger = true;
        beam.size = Vec3(1, 1, 3);
        GameObject& factory = Volume(scene, "FactoryInteraction", Vec3(0, 0.9f, 0));
        auto& capsule = factory.AddComponent<platform::CapsuleCollider>();
        capsule.isTrigger = true;
        capsule.radius = 0.8f;
    }

    GameObject& Volume(Scene& scene, const std::string& name, const Vec3& at) {
        GameObject& volume = scene.CreateObject(name, rig);
        volume.LocalPosition(at);
        volume.AddComponent<CountingListener>();
        return volume;
    }

    void AddSphere(Scene& scene, const std::string& name, float radius) {
        auto& sphere =
            Volume(scene, name, Vec3(0, 0.9f, 0)).AddComponent<platform::SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = radius;
    }

    /// One frame's walk along the circle at the game's speed of 3.5 units per second.
    void Walk() {
        angle += 3.5f * kStep / kWalkRadius;
        const Vec3 target = middle + kWalkRadius * Vec3(std::cos(angle), 0, std::sin(angle));
        const Vec3 delta = target - rig->Position();
        controller->Move(Vec3(delta.x, 0, delta.z));
        if (!controller->IsGrounded()) controller->Move(Vec3(0, -9.8f * kStep, 0));
    }
};

/// One physics step (the character's move between steps is not timed).
void BM_PhysicsStepRestingMap(benchmark::State& state) {
    Map map;
    platform::Physics& physics = map.module.GetPhysics();
    state.counters["awake"] = static_cast<double>(map.Awake());
    for (auto _ : state) {
        state.PauseTiming();
        map.Walk();
        state.ResumeTiming();
        physics.Step(kStep);
    }
    state.counters["objects"] = static_cast<double>(physics.ObjectCount());
}
BENCHMARK(BM_PhysicsStepRestingMap)->Unit(benchmark::kMicrosecond);

/// One frame's character move over the same map: the walk and, off the ground, the fall.
void BM_CharacterMoveRestingMap(benchmark::State& state) {
    Map map;
    platform::Physics& physics = map.module.GetPhysics();
    for (auto _ : state) {
        map.Walk();
        state.PauseTiming();
        physics.Step(kStep);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CharacterMoveRestingMap)->Unit(benchmark::kMicrosecond);

/// Loading the map: the engine, the scene and the collision objects of its tiles, bodies and
/// character, as a level's start builds them.
void BM_PhysicsMapLoad(benchmark::State& state) {
    for (auto _ : state) {
        Map map(false);
        benchmark::DoNotOptimize(map.module.GetPhysics().ObjectCount());
    }
}
BENCHMARK(BM_PhysicsMapLoad)->Unit(benchmark::kMillisecond);

}  // namespace
