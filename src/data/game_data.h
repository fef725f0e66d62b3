// The per-run record shared by the game systems.
#pragma once

#include "platform/field_types.h"

namespace Vennor {

/// The per-run record shared by the game systems.
class GameData : public platform::Object {
    PLATFORM_CLASS(GameData, void)
public:
    GameData() = default;
};

}  // namespace Vennor
