// Walks the UI trees of a scene in drawing order and works out where each object lies on screen.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// Where one UI object lies: its laid-out rectangle and the scales of it and its ancestors.
struct UiGeometry {
    /// The laid-out rectangle in screen pixels, before scales.
    UiRect layout;
    /// The scales of the object and its ancestors, about their pivots.
    UiTransform transform;
    /// Screen pixels per reference pixel of the object's canvas.
    float scaleFactor = 1.0f;

    /// The rectangle the object covers on the screen.
    UiRect ScreenRect() const { return transform.Apply(layout); }
};

/// The objects of the UI trees, visited in drawing order: canvases by sorting order, and in each
/// tree parents before children, siblings in order. Inactive objects are skipped with their
/// subtrees. Objects without a RectTransform take their parent's rectangle, so plain objects can
/// group widgets.
class UiTree {
public:
    /// The geometry of a canvas's own object.
    static UiGeometry CanvasGeometry(const Canvas& canvas, const ScreenSize& screen);
    /// The geometry of `child` inside a parent of geometry `parent`.
    static UiGeometry ChildGeometry(const UiGeometry& parent, const GameObject& child);
    /// The geometry of `object` now, worked out by walking up to its root canvas; none when no
    /// enabled canvas is above it (or on it).
    static std::optional<UiGeometry> GeometryOf(const GameObject& object, const ScreenSize& screen);

    /// Calls `visit(GameObject&, const UiGeometry&)` for every active object of the UI trees of
    /// `engine`'s scene on a screen of `screen` pixels. `canvases` is scratch space, reused so
    /// the walk does not allocate.
    template <typename Visit>
    static void Walk(const Engine& engine, const ScreenSize& screen, std::vector<Canvas*>& canvases,
                     Visit&& visit) {
        Canvas::RootsInDrawingOrder(engine, canvases);
        for (const Canvas* canvas : canvases) {
            GameObject& root = canvas->Owner();
            if (!root.ActiveInHierarchy()) continue;
            const UiGeometry geometry = CanvasGeometry(*canvas, screen);
            visit(root, geometry);
            WalkChildren(root, geometry, visit);
        }
    }

private:
    template <typename Visit>
    static void WalkChildren(GameObject& parent, const UiGeometry& parentGeometry, Visit& visit) {
        // By index: visiting never changes the hierarchy, and iterators would not say so.
        for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
            GameObject& child = *parent.Child(i);
            if (!child.ActiveInHierarchy()) continue;
            const UiGeometry geometry = ChildGeometry(parentGeometry, child);
            visit(child, geometry);
            WalkChildren(child, geometry, visit);
        }
    }
};

}  // namespace platform
