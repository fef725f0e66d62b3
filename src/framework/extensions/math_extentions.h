// Math shortcuts: where a value lies in a range, directions between scene objects.
#pragma once

#include <glm/geometric.hpp>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace Vennor::Extensions {

/// Math shortcuts.
class MathExtentions {
public:
    /// (`value` - `min`) / (`max` - `min`), not clamped.
    static float GetPercentOfValueInRange(float value, float min, float max) {
        return (value - min) / (max - min);
    }
    /// `to`'s world position minus `from`'s.
    static platform::Vec3 GetDirection(const platform::GameObject& from,
                                       const platform::GameObject& to) {
        return to.Position() - from.Position();
    }
    /// GetDirection scaled to unit length (zero when the two positions coincide).
    static platform::Vec3 GetDirectionNormalized(const platform::GameObject& from,
                                                 const platform::GameObject& to) {
        return Normalized(GetDirection(from, to));
    }
    /// GetDirection with its y component set to 0, not normalized.
    static platform::Vec3 GetDirectionIgnoreY(const platform::GameObject& from,
                                              const platform::GameObject& to) {
        platform::Vec3 direction = GetDirection(from, to);
        direction.y = 0.0f;
        return direction;
    }
    /// GetDirectionIgnoreY scaled to unit length (zero when it is zero).
    static platform::Vec3 GetDirectionNormalizedIgnoreY(const platform::GameObject& from,
                                                        const platform::GameObject& to) {
        return Normalized(GetDirectionIgnoreY(from, to));
    }

private:
    /// Unit vector along `v`; a vector too short to have a direction gives zero, not NaN.
    static platform::Vec3 Normalized(const platform::Vec3& v) {
        const float length = glm::length(v);
        return length > 1e-5f ? v / length : platform::Vec3(0.0f);
    }
};

}  // namespace Vennor::Extensions
