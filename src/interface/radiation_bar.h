// The radiation bar of the game screen: fill and colour by the fraction of the deadly dose, the
// dose on a scale of 0 to 10, a red overlay over the upper half of the range and a pulsing icon.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/time/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/gradient.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

/// Shows how close the character is to a deadly dose. The game screen sets the maximum and
/// passes every new radiation value; the bar fills to the fraction, takes the gradient's colour
/// there and writes the fraction times ten with one decimal. Above half of the maximum the red
/// overlay shows the danger and the icon pulses, from the first such value until the first
/// non-zero value at or below half.
class RadiationBar final : public platform::Component {
    PLATFORM_CLASS(RadiationBar, platform::Component)
public:
    /// Name of the icon's pulse routine.
    static constexpr const char* kPulseRoutine = "Resize";

    // Scene settings -----------------------------------------------------------------------------

    /// Colour of the fill for a fraction 0 .. 1.
    platform::Gradient color;
    /// The bar itself, drawn to its fill amount.
    platform::Ref<platform::Image> fill;
    /// The red overlay; its alpha shows the danger.
    platform::Ref<platform::Image> redSquare;
    /// The bar's icon, which pulses.
    platform::Ref<platform::Image> icon;
    /// The dose readout.
    platform::Ref<platform::Text> textValue;

    static void DeclareFields(platform::FieldList<RadiationBar>& fields) {
        fields.Public("color", &RadiationBar::color)
            .Public("fill", &RadiationBar::fill)
            .Public("redSquare", &RadiationBar::redSquare)
            .Public("icon", &RadiationBar::icon)
            .Public("textValue", &RadiationBar::textValue)
            .Public("maxValue", &RadiationBar::maxValue)
            .Public("value", &RadiationBar::value)
            .Public("ready", &RadiationBar::ready);
    }

    // Running state ------------------------------------------------------------------------------

    /// The radiation at which the bar is full; 0 until set.
    float maxValue = 0.0f;
    /// The last radiation passed in.
    float value = 0.0f;
    /// The icon's pulse routine is not running.
    bool ready = true;

    // Actions ------------------------------------------------------------------------------------

    /// Sets the radiation at which the bar is full; nothing is redrawn until the next value.
    void SetMaxValue(float v) { maxValue = v; }
    /// Shows the radiation `v`. A value of 0 only empties the bar: the text, the overlay and a
    /// running pulse stay. A maximum of 0 or less has no fraction to show: the bar shows empty.
    /// Throws the scene-part error when one of the bar's widgets is missing.
    void ChangeValue(float v);

    /// Linear mapping of `x` from in_min .. in_max to out_min .. out_max.
    static float Map(float x, float in_min, float in_max, float out_min, float out_max) {
        return (x - in_min) * (out_max - out_min) / (in_max - in_min) + out_min;
    }

private:
    /// Pulses the icon: up to 1.25 over 1 s, down to 0.75 over 1 s, again every 2 s.
    platform::Routine Resize();
    /// Tweens the fill amount of `bar` to `t` and its colour to the gradient at `t`, over 0.5 s.
    void ShowFill(platform::Image& bar, float t);

    // Private state ------------------------------------------------------------------------------

    /// The tweens of the last value; a new value replaces them instead of piling up beside them.
    platform::Tween fillTween_;
    platform::Tween colorTween_;
    platform::Tween overlayTween_;
    platform::Tween iconRestTween_;
};
PLATFORM_REGISTER(RadiationBar);
