// The scene-set references of the character's parts, read with an error that names the missing
// field instead of a null dereference deep inside a frame.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

/// The object `reference` names; throws std::logic_error naming `owner`'s class, object path and
/// `field` when the scene left it empty or the object has been destroyed.
template <typename T>
T& RequiredReference(const platform::Ref<T>& reference, const platform::Component& owner,
                     std::string_view field) {
    if (T* target = reference.Get()) return *target;
    throw std::logic_error(std::string(owner.GetClass().name) + " on \"" + owner.Owner().Path() +
                           "\": " + std::string(field) + " is not set");
}

/// How RequiredReference names the rig that PlayerLoadingSystem publishes in `GameData`.
inline constexpr std::string_view kPublishedRig =
    "game.player (published by PlayerLoadingSystem, which must initialise first)";
