/*
 * Works out screen geometry one level at a time: a canvas starts with the screen rectangle and an
 * identity transform, and a child derives its own from its parent's. Layout and scale stay
 * separate, so children are laid out in the parent's unscaled rectangle.
 */
#include "platform/ui/ui_tree.h"

namespace platform {

UiGeometry UiTree::CanvasGeometry(const Canvas& canvas, const ScreenSize& screen) {
    return {Canvas::ScreenRect(screen), UiTransform{}, canvas.ScaleFactor(screen)};
}

UiGeometry UiTree::ChildGeometry(const UiGeometry& parent, const GameObject& child) {
    UiGeometry result = parent;
    Vec2 pivotPoint = parent.layout.Center();
    if (const RectTransform* rect = child.GetComponent<RectTransform>()) {
        result.layout = rect->Layout(parent.layout, parent.scaleFactor);
        pivotPoint = rect->PivotPoint(parent.layout, parent.scaleFactor);
    }
    const Vec3& scale = child.LocalScale();
    // Under an identity parent, scale 2 about pivot (100, 50) gives offset (-100, -50), so the
    // pivot maps to itself.
    if (scale.x != 1.0f || scale.y != 1.0f)
        result.transform = parent.transform.ScaledAbout(pivotPoint, Vec2(scale.x, scale.y));
    return result;
}

std::optional<UiGeometry> UiTree::GeometryOf(const GameObject& object, const ScreenSize& screen) {
    // The canvas closest to the root decides, as in Walk.
    const GameObject* rootObject = nullptr;
    const Canvas* rootCanvas = nullptr;
    for (const GameObject* at = &object; at; at = at->Parent())
        if (const Canvas* canvas = at->GetComponent<Canvas>(); canvas && canvas->Enabled()) {
            rootObject = at;
            rootCanvas = canvas;
        }
    if (!rootCanvas) return std::nullopt;
    if (rootObject == &object) return CanvasGeometry(*rootCanvas, screen);
    // The parent exists and has a value: the canvas found lies above this object, so the parent's
    // own climb reaches it too.
    const std::optional<UiGeometry> parent = GeometryOf(*object.Parent(), screen);
    return ChildGeometry(*parent, object);
}

}  // namespace platform
