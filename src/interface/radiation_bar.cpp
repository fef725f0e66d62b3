#include "interface/radiation_bar.h"

#include <charconv>

#include "platform/core/compat/to_chars.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

namespace {
/// Seconds the fill and its colour take to reach a new value.
constexpr float kFillSeconds = 0.5f;
/// Seconds the overlay takes to reach a new alpha.
constexpr float kOverlaySeconds = 0.25f;
/// Seconds of each half of a pulse, and from one pulse's start to the next.
constexpr float kPulseHalf = 1.0f;
constexpr float kPulsePeriod = 2.0f;
}  // namespace

void RadiationBar::ChangeValue(float v) {
    // Every part is looked up first, so a missing one changes nothing.
    platform::Image& bar = platform::RequiredPart(fill, *this, "fill");
    platform::Image& overlay = platform::RequiredPart(redSquare, *this, "redSquare");
    platform::Image& badge = platform::RequiredPart(icon, *this, "icon");
    platform::Text& readout = platform::RequiredPart(textValue, *this, "textValue");
    value = v;
    if (v == 0.0f) {
        ShowFill(bar, 0.0f);
        return;
    }

    // Without a positive maximum there is no fraction: the bar shows empty rather than an
    // infinite or undefined one.
    const float t = maxValue > 0.0f ? v / maxValue : 0.0f;
    platform::TweenEngine& tweens = GetEngine().Tweens();
    overlayTween_.Kill();
    if (t > 0.5f) {
        overlayTween_ = tweens.Fade(overlay, (t - 0.5f) * 2.0f, kOverlaySeconds);
        if (ready) {
            ready = false;
            StartRoutine(kPulseRoutine, Resize());
        }
    } else {
        StopRoutine(kPulseRoutine);
        // A pulse step already under way is left to finish; this one, being newer, wins.
        iconRestTween_.Kill();
        iconRestTween_ = tweens.Scale(badge.Owner(), 1.0f, kFillSeconds);
        ready = true;
        overlayTween_ = tweens.Fade(overlay, 0.0f, kOverlaySeconds);
    }

    // One digit after the point whatever the locale; a readout of any dose the game reaches
    // fits the string's own buffer, so a frame's new value does not allocate.
    char digits[64];
    const auto written = platform::compat::ToChars(
        digits, digits + sizeof digits, Map(t, 0, 1, 0, 10), std::chars_format::fixed, 1);
    readout.text.assign(digits, written.ptr);
    ShowFill(bar, t);
}

void RadiationBar::ShowFill(platform::Image& bar, float t) {
    platform::TweenEngine& tweens = GetEngine().Tweens();
    fillTween_.Kill();
    colorTween_.Kill();
    fillTween_ = tweens.Fill(bar, t, kFillSeconds);
    colorTween_ = tweens.ColorTo(bar, color.Evaluate(t), kFillSeconds);
}

platform::Routine RadiationBar::Resize() {
    platform::TweenEngine& tweens = GetEngine().Tweens();
    for (;;) {
        // Read again each cycle: the icon may go before the bar.
        platform::GameObject& badge = platform::RequiredPart(icon, *this, "icon").Owner();
        tweens.Sequence(*this)
            .Append(tweens.Scale(badge, 1.25f, kPulseHalf))
            .Append(tweens.Scale(badge, 0.75f, kPulseHalf));
        co_await platform::Wait::Seconds(kPulsePeriod);
    }
}
