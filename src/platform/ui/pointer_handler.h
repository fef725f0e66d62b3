// The interface through which the input module hands pointer presses to UI widgets.
#pragma once

#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// One pointer event as a widget sees it.
struct PointerEvent {
    /// Where the pointer is, in screen pixels from the bottom left.
    Vec2 position{0.0f};
    /// Where the press began.
    Vec2 pressPosition{0.0f};
    /// The widget's rectangle on the screen when the press began.
    UiRect targetRect;
    /// Screen pixels per reference pixel of the widget's canvas.
    float scaleFactor = 1.0f;
};

/// Which widgets a press tries first.
enum class PointerLayer {
    /// Buttons and press-blocking images: the top-most one under the pointer takes the press.
    Widget,
    /// Large zones such as the joystick's: they take a press only where no widget lies, whatever
    /// their place in the hierarchy.
    Background,
};

/// A widget that reacts to pointer presses. The widget that takes a press gets the drags and the
/// release of that press, wherever the pointer goes, until the press ends or is cancelled.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// The layer the widget's presses are tried in.
    virtual PointerLayer Layer() const { return PointerLayer::Widget; }
    /// A press began inside the widget.
    virtual void OnPointerDown(const PointerEvent& event) = 0;
    /// The pressing pointer moved.
    virtual void OnPointerDrag(const PointerEvent& event) = 0;
    /// The pressing pointer was released.
    virtual void OnPointerUp(const PointerEvent& event) = 0;
    /// The press was taken away (the window lost focus): end it without its effect.
    virtual void OnPointerCancel() = 0;
};

}  // namespace platform
