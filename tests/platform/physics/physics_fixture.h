// Test fixture for physics: a scene with the physics module, frames of exactly one physics step,
// and a receiver that records every report with the step it came in.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_receiver.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "scene_fixture.h"

/// Records the reports its object hears as "enter", "stay", "exit", "collide" and "part", with
/// the other object's name and the step number.
class ContactLog : public platform::Component, public platform::ContactReceiver {
    PLATFORM_CLASS(ContactLog, platform::Component)
public:
    struct Entry {
        std::string what;
        std::string other;
        int step;
        bool operator==(const Entry&) const = default;
        friend void PrintTo(const Entry& entry, std::ostream* out) {
            *out << entry.what << " " << entry.other << " @" << entry.step;
        }
    };

    /// The step counter of the test, read when a report arrives.
    const int* clock = nullptr;
    /// Where reports go when the test outlives the receiver's object; `entries` otherwise.
    std::vector<Entry>* sink = nullptr;
    std::vector<Entry> entries;

    void OnTriggerEnter(platform::GameObject& other) override { Add("enter", other); }
    void OnTriggerStay(platform::GameObject& other) override { Add("stay", other); }
    void OnTriggerExit(platform::GameObject& other) override { Add("exit", other); }
    void OnCollisionEnter(platform::GameObject& other) override { Add("collide", other); }
    void OnCollisionExit(platform::GameObject& other) override { Add("part", other); }

    /// Number of reports of kind `what`.
    int Count(const std::string& what) const {
        int count = 0;
        for (const Entry& entry : entries) count += entry.what == what;
        return count;
    }

private:
    void Add(const char* what, platform::GameObject& other) {
        (sink ? *sink : entries).push_back({what, other.Name(), clock ? *clock : -1});
    }
};

class PhysicsFixture : public SceneFixture {
protected:
    static constexpr float kStep = 0.02f;

    platform::PhysicsModule module{engine};
    platform::Physics& physics = module.GetPhysics();
    /// Physics steps run so far; the first step is number 1.
    int steps = 0;

    /// Runs `count` frames of exactly one physics step each.
    void StepPhysics(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++steps;
            Step(1, kStep);
        }
    }

    /// Adds a receiver that reads this fixture's step counter.
    ContactLog& Listen(platform::GameObject& object) {
        auto& log = object.AddComponent<ContactLog>();
        log.clock = &steps;
        return log;
    }

    /// A static hexagonal tile (corner radius 1) whose top face lies at `top`.
    static platform::GameObject& Tile(platform::Scene& scene, const std::string& name, float x,
                                      float z, float top = 0.0f, float height = 1.0f) {
        auto& tile = scene.CreateObject(name);
        tile.Position(platform::Vec3(x, top - 0.5f * height, z));
        auto& hex = tile.AddComponent<platform::HexPrismCollider>();
        hex.radius = 1.0f;
        hex.height = height;
        return tile;
    }
};
