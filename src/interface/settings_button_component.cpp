/*
 * Ties an off-flag to its icon: presses reach Click through the subscription held between OnEnable
 * and OnDisable, and Click and Init both end in ShowIcon, which copies the flag to the icon's
 * object.
 */
#include "interface/settings_button_component.h"

#include "platform/core/game_object.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

void SettingsButtonComponent::OnEnable() {
    btn = Owner().GetComponent<platform::Button>();
    platform::Button& button =
        platform::RequiredPart(btn, *this, "btn (a Button on the same object)");
    pressed_ = button.onClick.Add([this] { Click(); });
}

void SettingsButtonComponent::OnDisable() {
    pressed_.Reset();
}

void SettingsButtonComponent::Init(bool v) {
    // The flag means "off", so Init(true) stores false and hides the icon.
    value = !v;
    ShowIcon();
}

void SettingsButtonComponent::Fade(bool on, float time) {
    platform::Button& button =
        platform::RequiredPart(btn, *this, "btn (a Button on the same object)");
    platform::Image& icon = platform::RequiredPart(offIcon, *this, "offIcon");
    const float alpha = on ? 1.0f : 0.0f;
    platform::TweenEngine& tweens = GetEngine().Tweens();
    tweens.Fade(platform::RequiredPart(button.targetGraphic, button, "targetGraphic"), alpha, time);
    tweens.Fade(icon, alpha, time);
}

void SettingsButtonComponent::Click() {
    // Handlers run synchronously and still read the old `value`; the flip applies to whatever they
    // leave there.
    OnClick.Raise();
    value = !value;
    ShowIcon();
}

void SettingsButtonComponent::ShowIcon() {
    platform::RequiredPart(offIcon, *this, "offIcon").Owner().SetActive(value);
}
