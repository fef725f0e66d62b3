// The floating joystick: appears where a press lands in its zone and steers while dragged.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace platform {

/// An on-screen joystick that floats: a press anywhere in its zone (its object's RectTransform,
/// for example anchors (0,0)-(1,0.5) for the lower half of the screen) shows the base there, and
/// dragging away from the press point steers: the direction is the offset over `radius`, at most
/// 1 long, and zero inside the dead zone. Releasing stops the steering and hides the base. The
/// zone takes presses only where no button or press-blocking image lies, wherever it sits in the
/// hierarchy. While no press holds it, the keyboard (WASD, arrows) steers, else a gamepad's left
/// stick, read from the Input module when the engine has one.
class Joystick : public Component, public PointerHandler {
    PLATFORM_CLASS(Joystick, Component)
public:
    /// The base drawn around the press point; shown while pressed. Hidden when idle.
    Ref<RectTransform> background;
    /// The knob, a child of the base anchored at its centre, moved with the drag.
    Ref<RectTransform> handle;
    /// Drag distance for full deflection, in reference pixels.
    float radius = 90.0f;
    /// Deflections shorter than this (0..1) read as zero.
    float deadZone = 0.1f;
    /// Whether keys and a gamepad steer too.
    bool keyboardAndGamepad = true;

    /// The steering direction: x to the right, y up the screen, at most 1 long; zero when idle,
    /// inside the dead zone, or while the joystick is disabled or inactive.
    Vec2 Direction() const;
    /// The direction's x: -1 full left, 1 full right.
    float Horizontal() const { return Direction().x; }
    /// The direction's y: -1 full down the screen, 1 full up.
    float Vertical() const { return Direction().y; }
    /// Whether a pointer press holds the joystick.
    bool Held() const { return held_; }

    /// A deflection clamped to length 1, zero when shorter than `deadZone`.
    static Vec2 ApplyDeadZone(const Vec2& deflection, float deadZone);

    /// The zone takes presses only where no widget lies.
    PointerLayer Layer() const override { return PointerLayer::Background; }
    /// Shows the base at the press point with the knob centred.
    void OnPointerDown(const PointerEvent& event) override;
    /// Steers by the offset from the press point and moves the knob.
    void OnPointerDrag(const PointerEvent& event) override;
    /// Stops steering and hides the base.
    void OnPointerUp(const PointerEvent& event) override;
    /// Same as a release.
    void OnPointerCancel() override;

    /// Starts idle, base hidden.
    void OnEnable() override;
    /// Drops a press it held.
    void OnDisable() override;

    static void DeclareFields(FieldList<Joystick>& fields) {
        fields.Public("background", &Joystick::background)
            .Public("handle", &Joystick::handle)
            .Public("radius", &Joystick::radius)
            .Public("deadZone", &Joystick::deadZone)
            .Public("keyboardAndGamepad", &Joystick::keyboardAndGamepad);
    }

private:
    /// Ends a press: no steering, base hidden, knob centred.
    void Release();
    void ShowBase(bool shown);

    bool held_ = false;
    /// Drag offset over the radius, clamped to length 1 but before the dead zone.
    Vec2 deflection_{0.0f};
};
PLATFORM_REGISTER(Joystick);

}  // namespace platform
