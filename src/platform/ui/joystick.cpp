/*
 * Turns a press and its drags into a stored deflection, which direction queries read while the
 * press is held; otherwise they ask the Input service. Release, cancel, enable and disable share
 * one reset, so no deflection outlives its press. The dead zone is applied on reading, not on
 * storing, so the knob still follows small drags.
 */
#include "platform/ui/joystick.h"

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/input/input.h"

namespace platform {

Vec2 Joystick::ApplyDeadZone(const Vec2& deflection, float deadZone) {
    const float length = glm::length(deflection);
    if (length < deadZone || length == 0.0f) return Vec2(0.0f);
    // Lengths between the dead zone and 1 pass unscaled, so output starts at the dead zone's
    // length instead of growing from zero.
    return length > 1.0f ? deflection / length : deflection;
}

Vec2 Joystick::Direction() const {
    if (!IsActiveAndEnabled()) return Vec2(0.0f);
    // A held press decides alone, even inside the dead zone: the player's thumb is on it.
    if (held_) return ApplyDeadZone(deflection_, deadZone);
    if (!keyboardAndGamepad || !GetEngine().HasService<Input>()) return Vec2(0.0f);
    const Input& input = GetEngine().Service<Input>();
    const Vec2 keys = input.KeyAxis();
    // Any key input wins over the stick and skips the dead zone.
    if (keys != Vec2(0.0f)) return keys;
    return ApplyDeadZone(input.StickAxis(), deadZone);
}

void Joystick::OnPointerDown(const PointerEvent& event) {
    held_ = true;
    deflection_ = Vec2(0.0f);
    if (RectTransform* base = background.Get()) base->PlacePivotAt(event.pressPosition);
    if (RectTransform* knob = handle.Get()) knob->anchoredPosition = Vec2(0.0f);
    ShowBase(true);
}

void Joystick::OnPointerDrag(const PointerEvent& event) {
    if (!held_) return;
    // Pointer positions are screen pixels but `radius` is reference pixels: at radius 90 and scale
    // 2, a 90-pixel drag gives deflection 0.5 and puts the knob 45 reference pixels out.
    const float reach = radius * event.scaleFactor;
    const Vec2 offset = event.position - event.pressPosition;
    deflection_ = reach > 0.0f ? offset / reach : Vec2(0.0f);
    if (const float length = glm::length(deflection_); length > 1.0f) deflection_ /= length;
    if (RectTransform* knob = handle.Get()) knob->anchoredPosition = deflection_ * radius;
}

void Joystick::OnPointerUp(const PointerEvent& /*event*/) {
    Release();
}

void Joystick::OnPointerCancel() {
    Release();
}

void Joystick::OnEnable() {
    Release();
}

void Joystick::OnDisable() {
    Release();
}

void Joystick::Release() {
    held_ = false;
    deflection_ = Vec2(0.0f);
    if (RectTransform* knob = handle.Get()) knob->anchoredPosition = Vec2(0.0f);
    ShowBase(false);
}

void Joystick::ShowBase(bool shown) {
    if (RectTransform* base = background.Get())
        if (base->Owner().ActiveSelf() != shown) base->Owner().SetActive(shown);
}

}  // namespace platform
