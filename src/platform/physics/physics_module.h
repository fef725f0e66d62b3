// The engine module that runs the physics world at the engine's fixed step and offers it to game
// code as the `Physics` service.
#pragma once

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace platform {

/// Owns the physics world of one engine. Creating it provides `Physics` as a service and
/// registers the physics components already enabled in the loaded scene; it must be destroyed
/// before its engine.
///
///     platform::Engine engine;
///     platform::PhysicsModule physics(engine);
///     auto hit = engine.Service<platform::Physics>().Raycast(origin, -platform::kUp, 10.0f);
class PhysicsModule final : public EngineModule {
public:
    explicit PhysicsModule(Engine& engine);
    ~PhysicsModule() override;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    /// The world this module steps.
    Physics& GetPhysics() { return physics_; }

    /// Runs one physics step with its reports.
    void FixedStep(float step) override { physics_.Step(step); }

private:
    Engine& engine_;
    Physics physics_;
};

}  // namespace platform
