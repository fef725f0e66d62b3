/*
 * Converts between anchor settings and rectangles in both directions: layout goes from a parent
 * rectangle to the object's, and placement goes from a screen point back to the offset. Both start
 * from the same anchor reference, so they agree on where a zero offset lies.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/ui/ui_tree.h"

namespace platform {

namespace {
/// The point of `parent` that the pivot sits on when the offset is zero.
Vec2 AnchorReference(const RectTransform& rect, const UiRect& parent) {
    const Vec2 low = parent.PointAt(rect.anchorMin);
    const Vec2 high = parent.PointAt(rect.anchorMax);
    // With anchors at x 100 and 300, a pivot of 0.25 gives 150.
    return low + (high - low) * rect.pivot;
}
}  // namespace

Vec2 RectTransform::PivotPoint(const UiRect& parent, float scaleFactor) const {
    return AnchorReference(*this, parent) + anchoredPosition * scaleFactor;
}

UiRect RectTransform::Layout(const UiRect& parent, float scaleFactor) const {
    const Vec2 span = parent.PointAt(anchorMax) - parent.PointAt(anchorMin);
    const Vec2 size = span + sizeDelta * scaleFactor;
    const Vec2 min = PivotPoint(parent, scaleFactor) - size * pivot;
    return {min, min + size};
}

UiRect RectTransform::ScreenRect() const {
    const std::optional<UiGeometry> geometry = UiTree::GeometryOf(Owner(), GetEngine().Screen());
    return geometry ? geometry->ScreenRect() : UiRect{};
}

void RectTransform::PlacePivotAt(const Vec2& screenPoint) {
    const GameObject* parent = Owner().Parent();
    if (!parent) return;
    const std::optional<UiGeometry> geometry = UiTree::GeometryOf(*parent, GetEngine().Screen());
    if (!geometry || geometry->scaleFactor <= 0.0f) return;
    // Undoes the parent's transform first, because the anchor reference is taken from its layout
    // rectangle; the division then turns pixels into reference units.
    const Vec2 local = geometry->transform.Invert(screenPoint);
    anchoredPosition = (local - AnchorReference(*this, geometry->layout)) / geometry->scaleFactor;
}

}  // namespace platform
