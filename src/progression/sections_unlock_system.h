// Paying at gates: walking into a gate with money enough opens the next section of the map.
#pragma once

#include "framework/game_state/game_system.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"

/// Listens to the rig's interaction volume. An object with an UnlockGexComponent whose price the
/// money covers is paid: OnUnlockNewGex, then the money, then the section counter, then the world
/// loader raises the new section. Ordinary and new-world gates are paid alike; a gate the money
/// does not cover is ignored until the character walks into it again. It must initialise after
/// PlayerLoadingSystem.
class SectionsUnlockSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(SectionsUnlockSystem, Vennor::GameSystem)
public:
    // Notifications ------------------------------------------------------------------------------

    /// Raised on every payment, before the money is taken.
    platform::Event<> OnUnlockNewGex;

    // Actions ------------------------------------------------------------------------------------

    /// Subscribes to the enter reports of the rig's interaction volume, for good. Throws
    /// std::logic_error when the rig or its listener is missing.
    void OnInit() override;

private:
    /// `obj` started to overlap the interaction volume.
    void Enter(platform::GameObject& obj);

    /// The interaction volume's enter reports; they end with the system.
    platform::Subscription onEnter_;
};
PLATFORM_REGISTER(SectionsUnlockSystem);
