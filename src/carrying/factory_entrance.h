// The drop zone of a factory: the player walking into the factory's trigger volume makes the bag
// system deliver to that factory.
#pragma once

#include <string_view>

#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

class TriggerListenerComponent;

/// Listens to a factory's own trigger volume while the factory is enabled. Each entry of an object
/// tagged "Player" looks up the bag system through the Bootstrap and asks it to deliver to the
/// factory's object (`CheckFactory`); the player must leave and enter again for the next delivery.
class FactoryEntrance {
public:
    /// The tag of the character's object.
    static constexpr std::string_view kPlayerTag = "Player";

    /// Not listening yet.
    FactoryEntrance() = default;
    FactoryEntrance(const FactoryEntrance&) = delete;
    FactoryEntrance& operator=(const FactoryEntrance&) = delete;

    /// Starts listening to `listener` on behalf of the factory on `factory`; a previous listener
    /// is let go first.
    void Open(platform::GameObject& factory, TriggerListenerComponent& listener);
    /// Stops listening; nothing when not listening.
    void Close();

private:
    /// Listening ends when the entrance goes.
    platform::Subscription subscription_;
};
