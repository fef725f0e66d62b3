// The one way to say that a component's scene part is missing or wrong: every such message reads
// `<Class> on "<object path>": <field> <what>`, so an author finds the object and the field.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace platform {

/// `<Class> on "<object path>"`: how a message names the component `owner`.
inline std::string DescribePart(const Component& owner) {
    return std::string(owner.GetClass().name) + " on \"" + owner.Owner().Path() + "\"";
}

/// The error for `owner`'s `field`: `<Class> on "<path>": <field> <what>`.
inline std::logic_error ScenePartError(const Component& owner, std::string_view field,
                                       std::string_view what) {
    return std::logic_error(DescribePart(owner) + ": " + std::string(field) + " " +
                            std::string(what));
}

/// The object `reference` names; throws the scene-part error "<field> is not set" when the scene
/// left it empty or the object has been destroyed.
template <typename T>
T& RequiredPart(const Ref<T>& reference, const Component& owner, std::string_view field) {
    if (T* target = reference.Get()) return *target;
    throw ScenePartError(owner, field, "is not set");
}

/// The object `pointer` points at; throws the scene-part error "<field> is not set" when null.
template <typename T>
T& RequiredPart(T* pointer, const Component& owner, std::string_view field) {
    if (pointer) return *pointer;
    throw ScenePartError(owner, field, "is not set");
}

/// Throws the scene-part error "<field> <rule>" unless `condition` holds.
inline void RequireSetting(const Component& owner, bool condition, std::string_view field,
                           std::string_view rule) {
    if (!condition) throw ScenePartError(owner, field, rule);
}

}  // namespace platform
