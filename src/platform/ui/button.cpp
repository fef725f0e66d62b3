/*
 * Turns pointer events into a pressed flag and a pointer-over flag, derives the shown state from
 * them and from whether the button is interactable, and tints the target image to match. Handlers
 * change the flags before calling ShowState, because the tint is worked out from them afresh. A
 * release over the button ends in Click, which raises the listeners.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/engine.h"

namespace platform {

void Button::Interactable(bool value) {
    interactable_ = value;
    // Dropping the press here means that making the button interactable again before the release
    // does not yield a click.
    if (!value) pressed_ = false;
    ShowState();
}

ButtonState Button::State() const {
    if (!interactable_) return ButtonState::Disabled;
    return pressed_ && pointerOver_ ? ButtonState::Pressed : ButtonState::Normal;
}

bool Button::Click() {
    if (!interactable_ || !IsActiveAndEnabled()) return false;
    Engine::Guarded(*this, "onClick", [&] { onClick.Raise(); });
    return true;
}

void Button::Awake() {
    if (!targetGraphic.Raw()) targetGraphic = Owner().GetComponent<Image>();
}

void Button::OnEnable() {
    ShowState();
}

void Button::OnDisable() {
    pressed_ = false;
    pointerOver_ = false;
    if (Image* image = targetGraphic.Get()) image->Tint(Color(1.0f));
}

void Button::OnPointerDown(const PointerEvent& /*event*/) {
    if (!interactable_) return;
    pressed_ = true;
    pointerOver_ = true;
    ShowState();
}

void Button::OnPointerDrag(const PointerEvent& event) {
    pointerOver_ = event.targetRect.Contains(event.position);
    ShowState();
}

void Button::OnPointerUp(const PointerEvent& event) {
    // Worked out before the flags are cleared; Click comes last so listeners find the press
    // already ended.
    const bool click = pressed_ && event.targetRect.Contains(event.position);
    pressed_ = false;
    pointerOver_ = false;
    ShowState();
    if (click) Click();
}

void Button::OnPointerCancel() {
    pressed_ = false;
    pointerOver_ = false;
    ShowState();
}

void Button::ShowState() {
    Image* image = targetGraphic.Get();
    if (!image) return;
    switch (State()) {
        case ButtonState::Normal:
            image->Tint(normalColor);
            break;
        case ButtonState::Pressed:
            image->Tint(pressedColor);
            break;
        case ButtonState::Disabled:
            image->Tint(disabledColor);
            break;
    }
}

}  // namespace platform
