// An on/off toggle button of the settings panel: an "off" icon over it while its setting is off,
// a notification on every press, and fades in and out with the panel.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

/// A toggle on a button of the same object. Its `value` lives only in the widget: the setting
/// itself belongs to whoever listens to `OnClick` (the game screen flips the vibration setting),
/// and `Init` puts the icon in step with it.
class SettingsButtonComponent final : public platform::Component {
    PLATFORM_CLASS(SettingsButtonComponent, platform::Component)
public:
    // Notifications ------------------------------------------------------------------------------

    /// Raised on every press, before the icon changes.
    platform::Event<> OnClick;

    // Scene settings -----------------------------------------------------------------------------

    /// The "off" marker drawn over the button.
    platform::Ref<platform::Image> offIcon;

    static void DeclareFields(platform::FieldList<SettingsButtonComponent>& fields) {
        fields.Public("offIcon", &SettingsButtonComponent::offIcon)
            .Public("value", &SettingsButtonComponent::value);
    }

    // Running state ------------------------------------------------------------------------------

    /// The off icon is shown: the setting is off.
    bool value = false;

    // Actions ------------------------------------------------------------------------------------

    /// Shows the setting `v` (true: on, no off icon). Throws the scene-part error without an
    /// off icon.
    void Init(bool v);
    /// Fades the button's image and the off icon to alpha 1 when `on`, else 0, over `time`
    /// seconds. Whether the icon is shown, and whether the button takes presses, stay as they are.
    void Fade(bool on, float time);

    /// Takes the button of the same object and listens to its presses. Throws the scene-part
    /// error when the object has no button.
    void OnEnable() override;
    /// Stops listening to the button.
    void OnDisable() override;

private:
    /// The press handler: raises OnClick, then flips `value` and the icon with it.
    void Click();
    /// Shows the off icon exactly while `value` is set.
    void ShowIcon();

    // Private state ------------------------------------------------------------------------------

    /// The button on the same object, taken each time the component is enabled.
    platform::Ref<platform::Button> btn;
    /// The button's presses while enabled.
    platform::Subscription pressed_;
};
PLATFORM_REGISTER(SettingsButtonComponent);
