// Shortcuts over the engine: a reference or the scene's first, enumeration names, random ranges.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/engine.h"

namespace Vennor {

/// Small shortcuts over the engine.
class FramerokExtensions {
public:
    /// `field` when it refers to a live object, otherwise the first active `T` of the scene (or
    /// null).
    template <typename T>
    static T* FindOrUse(const platform::Ref<T>& field) {
        if (T* live = field.Get()) return live;
        return platform::Engine::Current().GetScene().template FindFirst<T>();
    }

    /// The name of the enumeration member `value`.
    template <typename T>
    static std::string GetName(T value) {
        return platform::EnumName(value);
    }
    /// The names of `values`, in order.
    template <typename T>
    static std::vector<std::string> GetNames(const std::vector<T>& values) {
        std::vector<std::string> names;
        names.reserve(values.size());
        for (const T& value : values) names.push_back(GetName(value));
        return names;
    }

    /// A random float between `minmax.x` and `minmax.y`, both included.
    static float FromMinMax(const platform::Vec2& minmax) {
        return platform::Engine::Current().GetRandom().Range(minmax.x, minmax.y);
    }
};

}  // namespace Vennor
