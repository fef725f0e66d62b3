// The 2D counterpart of CollisionListener.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"

namespace Vennor {

/// The notifications of CollisionListener for 2D physics. The engine has no 2D physics, so
/// nothing raises them; the class is here so that scenes and code written against the 2D relay
/// still build.
class CollisionListener2D : public platform::Component {
    PLATFORM_CLASS(CollisionListener2D, platform::Component)
public:
    /// A 2D body started touching this object's collider (never raised).
    platform::Event<platform::GameObject&> CollisionEnterEvent2D;
    /// A 2D body stopped touching this object's collider (never raised).
    platform::Event<platform::GameObject&> CollisionExitEvent2D;
    /// A 2D collider entered this object's trigger (never raised).
    platform::Event<platform::GameObject&> TriggerEnterEvent2D;
    /// A 2D collider left this object's trigger (never raised).
    platform::Event<platform::GameObject&> TriggetExitEvent2D;
};
PLATFORM_REGISTER(CollisionListener2D);

}  // namespace Vennor
