/*
 * Attaches a physics world to its engine while the module lives.
 */
#include "platform/physics/physics_module.h"

namespace platform {

PhysicsModule::PhysicsModule(Engine& engine) : engine_(engine) {
    engine_.Provide<Physics>(&physics_);
    engine_.AddModule(*this);
    physics_.Adopt(engine_.GetScene());
}

PhysicsModule::~PhysicsModule() {
    // The engine must let go while physics_ still exists.
    engine_.RemoveModule(*this);
    engine_.Provide<Physics>(nullptr);
}

}  // namespace platform
