// Layout of one UI object inside its parent's rectangle: anchors, pivot, size and offset.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// Places a UI object relative to its parent's rectangle (or the canvas's, for the objects right
/// beneath it). The anchors are points of the parent rectangle, 0..1 on each axis: equal anchors
/// pin the object to one point (its size is then `sizeDelta`), different anchors stretch it with
/// the parent (its size is then the anchors' span plus `sizeDelta`). The pivot is the point of the
/// object, 0..1, that `anchoredPosition` moves away from the anchors, and the point the object's
/// scale grows from. Sizes and offsets are in reference pixels of the canvas.
class RectTransform : public Component {
    PLATFORM_CLASS(RectTransform, Component)
public:
    /// Anchor of the object's bottom-left corner in the parent, 0..1.
    Vec2 anchorMin{0.5f, 0.5f};
    /// Anchor of the object's top-right corner in the parent, 0..1.
    Vec2 anchorMax{0.5f, 0.5f};
    /// Point of the object, 0..1, that the offset places and the scale grows from.
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from its anchor point, in reference pixels.
    Vec2 anchoredPosition{0.0f, 0.0f};
    /// Size in reference pixels, added to the anchors' span.
    Vec2 sizeDelta{100.0f, 100.0f};

    /// Pins the object to one point of the parent.
    void SetAnchor(const Vec2& anchor) {
        anchorMin = anchor;
        anchorMax = anchor;
    }
    /// Stretches the object over the whole parent, with no margin.
    void Stretch() {
        anchorMin = Vec2(0.0f);
        anchorMax = Vec2(1.0f);
        sizeDelta = Vec2(0.0f);
        anchoredPosition = Vec2(0.0f);
    }

    /// The object's rectangle in screen pixels inside `parent` (screen pixels) on a canvas whose
    /// scale factor is `scaleFactor`, before any object's scale is applied.
    UiRect Layout(const UiRect& parent, float scaleFactor) const;
    /// Where the pivot lands inside `parent`, before any object's scale is applied.
    Vec2 PivotPoint(const UiRect& parent, float scaleFactor) const;

    /// The rectangle the object covers on the screen now, with its own and its ancestors' scale;
    /// an empty rectangle at the origin when no enabled canvas is above it. Walks up the
    /// hierarchy: for game code and tests, not for per-frame walks over many objects.
    UiRect ScreenRect() const;
    /// Moves the object so that its pivot lands on `screenPoint` (screen pixels); does nothing
    /// when no enabled canvas is above it.
    void PlacePivotAt(const Vec2& screenPoint);

    static void DeclareFields(FieldList<RectTransform>& fields) {
        fields.Public("anchorMin", &RectTransform::anchorMin)
            .Public("anchorMax", &RectTransform::anchorMax)
            .Public("pivot", &RectTransform::pivot)
            .Public("anchoredPosition", &RectTransform::anchoredPosition)
            .Public("sizeDelta", &RectTransform::sizeDelta);
    }
};
PLATFORM_REGISTER(RectTransform);

}  // namespace platform
