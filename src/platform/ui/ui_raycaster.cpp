/*
 * Hit-tests a point by walking the UI trees in drawing order and letting a later hit overwrite an
 * earlier one, so the object drawn last wins without sorting. Widget and background hits are kept
 * apart, and the background one is returned only when no widget was found.
 */
#include "platform/ui/ui_raycaster.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tree.h"

namespace platform {

UiHit UiRaycaster::Raycast(const Engine& engine, const ScreenSize& screen, const Vec2& point) {
    UiHit widget;
    UiHit background;
    UiTree::Walk(engine, screen, canvases_, [&](GameObject& object, const UiGeometry& geometry) {
        const UiRect rect = geometry.ScreenRect();
        if (!rect.Contains(point)) return;
        UiHit ownWidget;
        UiHit ownBlocker;
        bool ownHandler = false;
        for (const auto& component : object.Components()) {
            if (!component->IsAlive() || !component->IsActiveAndEnabled()) continue;
            const UiHit hit{component.get(), dynamic_cast<PointerHandler*>(component.get()), rect,
                            geometry.scaleFactor};
            if (hit.handler) {
                ownHandler = true;
                (hit.handler->Layer() == PointerLayer::Widget ? ownWidget : background) = hit;
            } else if (const auto* image = dynamic_cast<const Image*>(component.get());
                       image && image->raycastTarget && !ownBlocker.component) {
                ownBlocker = hit;
            }
        }
        // A handler of either layer cancels the object's own image as a blocker. A joystick zone
        // with a raycast image therefore sets only the background hit and leaves a widget found
        // earlier in place.
        if (ownWidget.component)
            widget = ownWidget;
        else if (ownBlocker.component && !ownHandler)
            widget = ownBlocker;
    });
    return widget.component ? widget : background;
}

}  // namespace platform
