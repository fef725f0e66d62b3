// Relays the physics contacts and trigger overlaps of an object as notifications.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/physics/contact_receiver.h"

namespace Vennor {

/// Turns the physics reports of its object into notifications carrying the other object.
class CollisionListener : public platform::Component, public platform::ContactReceiver {
    PLATFORM_CLASS(CollisionListener, platform::Component)
public:
    /// A body started touching this object's collider.
    platform::Event<platform::GameObject&> CollisionEnterEvent;
    /// A body stopped touching this object's collider.
    platform::Event<platform::GameObject&> CollisionExitEvent;
    /// A collider entered this object's trigger volume.
    platform::Event<platform::GameObject&> TriggerEnterEvent;
    /// A collider left this object's trigger volume.
    platform::Event<platform::GameObject&> TriggetExitEvent;

    /// Raises CollisionEnterEvent.
    void OnCollisionEnter(platform::GameObject& other) override {
        CollisionEnterEvent.Raise(other);
    }
    /// Raises CollisionExitEvent.
    void OnCollisionExit(platform::GameObject& other) override { CollisionExitEvent.Raise(other); }
    /// Raises TriggerEnterEvent.
    void OnTriggerEnter(platform::GameObject& other) override { TriggerEnterEvent.Raise(other); }
    /// Raises TriggetExitEvent.
    void OnTriggerExit(platform::GameObject& other) override { TriggetExitEvent.Raise(other); }
};
PLATFORM_REGISTER(CollisionListener);

}  // namespace Vennor
