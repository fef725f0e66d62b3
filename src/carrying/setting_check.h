// Checks of a component's scene data at creation, so that a faulty placed object is reported by
// name once instead of failing somewhere inside a routine later.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

/// Throws std::logic_error "<class> on "<path>": <field> <rule>" unless `condition` holds.
inline void RequireSetting(const platform::Component& owner, bool condition, std::string_view field,
                           std::string_view rule) {
    if (condition) return;
    throw std::logic_error(std::string(owner.GetClass().name) + " on \"" + owner.Owner().Path() +
                           "\": " + std::string(field) + " " + std::string(rule));
}
