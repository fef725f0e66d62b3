// The kinds of world entrance.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/reflection.h"

namespace Source::Scripts {

/// How a world entrance is entered. Scene data only: no game logic reads it.
enum class EntranceType : std::int32_t {
    /// Entered from higher ground.
    High = 0,
    /// Entered from lower ground.
    Low = 1,
};

}  // namespace Source::Scripts

namespace platform {

/// Member names of EntranceType for scene data and display.
template <>
struct EnumNames<Source::Scripts::EntranceType> {
    static constexpr std::array<std::pair<Source::Scripts::EntranceType, std::string_view>, 2>
        members{{
            {Source::Scripts::EntranceType::High, "High"},
            {Source::Scripts::EntranceType::Low, "Low"},
        }};
};

}  // namespace platform
