/*
 * Turns a player's entry into a factory's trigger volume into a delivery call on the bag system,
 * for as long as the subscription made by Open is held.
 */
#include "carrying/factory_entrance.h"

#include <stdexcept>

#include "carrying/player_bag_system.h"
#include "framework/bootstrap.h"
#include "player/trigger_listener_component.h"

void FactoryEntrance::Open(platform::GameObject& factory, TriggerListenerComponent& listener) {
    // The callback holds this reference, not the entrance, and ignores entries once it reads null.
    const platform::Ref<platform::GameObject> target(&factory);
    subscription_ = listener.OnEnterEvent.Add([target](platform::GameObject& obj) {
        if (!target || !obj.CompareTag(kPlayerTag)) return;
        // Looked up on each entry, so Open does not need a running Bootstrap.
        Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
        if (!bootstrap)
            throw std::logic_error("factory \"" + target->Path() +
                                   "\": the player entered, but no Bootstrap is running");
        bootstrap->GetSystem<PlayerBagSystem>().CheckFactory(*target);
    });
}

void FactoryEntrance::Close() {
    subscription_.Reset();
}
