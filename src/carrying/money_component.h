// A coin lying in the world: the player's magnet picks it up, and each adds 1 to the money.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

/// Sits on each coin, next to its box collider. The bag system picks the coin up: it raises
/// OnCollectMoney, flies the coin to the player and adds exactly 1 to the money.
class MoneyComponent final : public platform::Component {
    PLATFORM_CLASS(MoneyComponent, platform::Component)
public:
    /// Raised when the coin is picked up.
    platform::Event<> OnCollectMoney;

    /// Raises OnCollectMoney.
    void Collect() { OnCollectMoney.Raise(); }
};
PLATFORM_REGISTER(MoneyComponent);
