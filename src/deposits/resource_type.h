// The kinds of resource a deposit holds and a loose item is made of.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/reflection.h"

namespace Source::Scripts::Components {

/// Kind of a deposit or a loose item: picks the strike effect and the refinery's product.
enum class ResourceType : std::int32_t {
    /// Stone and ore, struck with the mining effect.
    Rock = 0,
    /// Timber, struck with the cutting effect.
    Wood = 1,
};

}  // namespace Source::Scripts::Components

namespace platform {

/// Member names of ResourceType for scene data and display.
template <>
struct EnumNames<Source::Scripts::Components::ResourceType> {
    static constexpr std::array<
        std::pair<Source::Scripts::Components::ResourceType, std::string_view>, 2>
        members{{
            {Source::Scripts::Components::ResourceType::Rock, "Rock"},
            {Source::Scripts::Components::ResourceType::Wood, "Wood"},
        }};
};

}  // namespace platform
