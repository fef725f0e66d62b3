// The game-wide configuration asset.
#pragma once

#include "platform/field_types.h"

namespace Vennor {

/// The game-wide configuration asset.
class GameConfig : public platform::Object {
    PLATFORM_CLASS(GameConfig, void)
public:
    GameConfig() = default;
};

}  // namespace Vennor
