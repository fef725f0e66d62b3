// Turns the overlap reports of a trigger volume into notifications that game systems subscribe to.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/physics/contact_receiver.h"

/// Sits on an object with a trigger volume and re-raises the physics engine's reports. It does
/// not filter: every subscriber checks the tag or the components of the object it receives.
class TriggerListenerComponent final : public platform::Component,
                                       public platform::ContactReceiver {
    PLATFORM_CLASS(TriggerListenerComponent, platform::Component)
public:
    // Notifications ------------------------------------------------------------------------------

    /// Another collider started to overlap the volume; carries the object owning that collider.
    platform::Event<platform::GameObject&> OnEnterEvent;
    /// Another collider stopped overlapping the volume.
    platform::Event<platform::GameObject&> OnExitEvent;
    /// Another collider still overlaps the volume; raised once per physics step for each.
    platform::Event<platform::GameObject&> OnStayEvent;

    // Reports ------------------------------------------------------------------------------------

    /// Re-raised as OnEnterEvent.
    void OnTriggerEnter(platform::GameObject& other) override { OnEnterEvent.Raise(other); }
    /// Re-raised as OnStayEvent.
    void OnTriggerStay(platform::GameObject& other) override { OnStayEvent.Raise(other); }
    /// Re-raised as OnExitEvent.
    void OnTriggerExit(platform::GameObject& other) override { OnExitEvent.Raise(other); }
};
PLATFORM_REGISTER(TriggerListenerComponent);
