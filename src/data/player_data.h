// The player's persistent record.
#pragma once

#include "platform/field_types.h"

namespace Vennor {

/// The player's persistent record.
class PlayerData : public platform::Object {
    PLATFORM_CLASS(PlayerData, void)
public:
    PlayerData() = default;
};

}  // namespace Vennor
