// Rectangles and scale-and-move transforms of the screen-space UI layer, in screen pixels with the
// origin at the bottom left (as Camera::WorldToScreenPoint reports points).
#pragma once

#include <algorithm>

#include "platform/core/math.h"

namespace platform {

/// An axis-aligned rectangle.
struct UiRect {
    /// Bottom-left corner.
    Vec2 min{0.0f};
    /// Top-right corner.
    Vec2 max{0.0f};

    /// Width and height.
    Vec2 Size() const { return max - min; }
    /// The middle point.
    Vec2 Center() const { return (min + max) * 0.5f; }
    /// The point at `normalized` (0,0 bottom left, 1,1 top right) of the rectangle.
    Vec2 PointAt(const Vec2& normalized) const { return min + Size() * normalized; }
    /// Whether `point` lies inside; the bottom and left edges are inside, the others outside, so
    /// two rectangles sharing an edge never both contain a point of it.
    bool Contains(const Vec2& point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
    /// Same corners.
    bool operator==(const UiRect&) const = default;
};

/// A non-uniform scale followed by a move: `point * scale + offset`. UI objects scale about their
/// pivot and never rotate, so this is all the placement a UI object needs on top of its layout.
struct UiTransform {
    /// Factor on each axis.
    Vec2 scale{1.0f};
    /// Move after the scale.
    Vec2 offset{0.0f};

    /// Where `point` goes.
    Vec2 Apply(const Vec2& point) const { return point * scale + offset; }
    /// The rectangle covered by `rect` after the transform (corners reordered if a scale is
    /// negative).
    UiRect Apply(const UiRect& rect) const {
        const Vec2 a = Apply(rect.min);
        const Vec2 b = Apply(rect.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
    /// The point that the transform maps to `point`; a zero scale maps everything to the offset,
    /// so there the point itself is returned.
    Vec2 Invert(const Vec2& point) const {
        Vec2 result = point;
        for (int axis = 0; axis < 2; ++axis)
            if (scale[axis] != 0.0f) result[axis] = (point[axis] - offset[axis]) / scale[axis];
        return result;
    }
    /// This transform after scaling by `factor` about `pivot` (the inner step runs first).
    UiTransform ScaledAbout(const Vec2& pivot, const Vec2& factor) const {
        return {scale * factor, scale * (pivot - pivot * factor) + offset};
    }
};

}  // namespace platform
