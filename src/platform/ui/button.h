// A button widget: takes presses, shows its state through its image, tells listeners of clicks.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handler.h"

namespace platform {

/// What a button shows.
enum class ButtonState { Normal, Pressed, Disabled };

/// A pressable rectangle (its object's RectTransform). A click is a press that begins on the
/// button and is released over it while the button is interactable. A button that is not
/// interactable still takes the presses that land on it, so they do not fall through to widgets
/// beneath (the joystick), but ignores them. Its state tints its target image.
class Button : public Component, public PointerHandler {
    PLATFORM_CLASS(Button, Component)
public:
    /// Raised on every click.
    Event<> onClick;

    /// The image tinted by the button's state; the image on the same object when not set.
    Ref<Image> targetGraphic;
    /// Tint while idle.
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Tint while pressed with the pointer over the button.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    /// Tint while not interactable.
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Whether presses click the button.
    bool Interactable() const { return interactable_; }
    void Interactable(bool value);
    /// The state shown now.
    ButtonState State() const;
    /// Whether the gamepad's focus is on the button (set by the input module's ButtonFocus);
    /// the UI renderer frames a focused, interactable button. Running state, not a setting.
    bool Focused() const { return focused_; }
    void Focused(bool value) { focused_ = value; }

    /// Raises `onClick` when the button is interactable, enabled and active, as a release over it
    /// would; returns whether it did. A listener's exception is logged with the button's object
    /// instead of reaching the caller, which is usually the input module's event pump.
    bool Click();

    /// Takes the image on the same object as the target when none is set.
    void Awake() override;
    /// Shows the current state.
    void OnEnable() override;
    /// Forgets a press and gives the target its own colour back.
    void OnDisable() override;

    /// Shows the pressed state, when interactable.
    void OnPointerDown(const PointerEvent& event) override;
    /// Shows pressed while the pointer is over the button, idle while it is off it.
    void OnPointerDrag(const PointerEvent& event) override;
    /// Clicks when the press ends over the button.
    void OnPointerUp(const PointerEvent& event) override;
    /// Ends the press without a click.
    void OnPointerCancel() override;

    static void DeclareFields(FieldList<Button>& fields) {
        fields.Public("interactable", &Button::interactable_)
            .Public("targetGraphic", &Button::targetGraphic)
            .Public("normalColor", &Button::normalColor)
            .Public("pressedColor", &Button::pressedColor)
            .Public("disabledColor", &Button::disabledColor);
    }

private:
    /// Tints the target image for the current state.
    void ShowState();

    bool interactable_ = true;
    bool pressed_ = false;
    bool pointerOver_ = false;
    bool focused_ = false;
};
PLATFORM_REGISTER(Button);

}  // namespace platform
