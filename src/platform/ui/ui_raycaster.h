// Finds the widget that takes a pointer press at a point of the screen.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// The widget a press lands on.
struct UiHit {
    /// The component that takes the press: a widget, or a press-blocking image; null when the
    /// press lands on nothing.
    Component* component = nullptr;
    /// The widget's pointer interface; null for a blocking image, which swallows the press.
    PointerHandler* handler = nullptr;
    /// The component's rectangle on the screen.
    UiRect rect;
    /// Screen pixels per reference pixel of its canvas.
    float scaleFactor = 1.0f;
};

/// Looks up the top-most widget under a point: among the widget layer (buttons and images with
/// `raycastTarget`) the one drawn last; only when none lies there, the background layer's
/// (joystick zones) drawn last. A blocking image does not block the widgets on its own object, so
/// a button or a joystick zone is not hidden by its own image.
class UiRaycaster {
public:
    /// The widget that takes a press at `point` (screen pixels) among `engine`'s UI trees on a
    /// screen of `screen` pixels.
    UiHit Raycast(const Engine& engine, const ScreenSize& screen, const Vec2& point);

private:
    std::vector<Canvas*> canvases_;
};

}  // namespace platform
