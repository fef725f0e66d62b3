// The game-wide configuration asset: one gate-price configuration per world.
#pragma once

#include <vector>

#include "data/config_fault.h"
#include "data/zone_unlock_config.h"
#include "platform/core/field_types.h"

namespace Vennor {

/// The one game-wide configuration, held by the Bootstrap and injected into every system.
class GameConfig : public platform::Object {
    PLATFORM_CLASS(GameConfig, void)
public:
    GameConfig() = default;

    /// One entry per world, in world order: entry i configures world i.
    const std::vector<ZoneUnlockConfig*>& Config() const { return config; }

    /// The invariants this asset breaks: at least one world, no empty entry.
    std::vector<ConfigFault> Faults() const;

    static void DeclareFields(platform::FieldList<GameConfig>& fields) {
        fields.Private("config", &GameConfig::config);
    }

private:
    std::vector<ZoneUnlockConfig*> config;
};
PLATFORM_REGISTER(GameConfig);

}  // namespace Vennor
