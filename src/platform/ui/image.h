// An image widget: a coloured rectangle (or built-in sprite shape) of the screen-space layer.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/ui/material.h"

namespace platform {

/// How an image is cut when its fill amount is below 1.
enum class FillMethod { None, Horizontal, Vertical, Radial };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::pair<FillMethod, std::string_view>, 4> members{{
        {FillMethod::None, "None"},
        {FillMethod::Horizontal, "Horizontal"},
        {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial, "Radial"},
    }};
};

/// A rectangle of the UI layer: colour with alpha, optional sprite, and a fill amount that cuts
/// it from one side (bars) or around its centre (timers). It covers its object's RectTransform.
class Image : public Component {
    PLATFORM_CLASS(Image, Component)
public:
    /// Tint and opacity.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Name of the built-in sprite drawn inside the rectangle (see Sprites); empty for a plain
    /// rectangle.
    std::string sprite;
    /// How the fill amount cuts the image: Horizontal keeps the left part, Vertical the bottom
    /// part, Radial the part swept clockwise from the top; None ignores the fill amount.
    FillMethod fillMethod = FillMethod::None;
    /// Part of the image drawn, 0 to 1.
    float fillAmount = 1.0f;
    /// Whether the image takes pointer presses, so widgets beneath it (the joystick zone, buttons
    /// under a panel) do not get them. Off by default: overlays and decorations let presses
    /// through unless a screen asks otherwise.
    bool raycastTarget = false;
    /// The material shared with other widgets (an asset), or null for none. Its
    /// "_EffectAmount" is the unavailable look, 0 to 1: 0 draws the colour as it is, 1 grey and
    /// darker.
    Material* material = nullptr;

    /// Opacity, the colour's fourth channel (what fades change).
    float Alpha() const { return color.w; }
    void Alpha(float value) { color.w = value; }

    /// Colour multiplied in on top of `color` by a widget that owns the image's look (a button's
    /// visual state); white when no widget does. Running state, not a setting.
    const Color& Tint() const { return tint_; }
    void Tint(const Color& value) { tint_ = value; }

    /// The image's own material, made on first use as a copy of the shared one (or empty), so
    /// changing it changes this image only. Copies of the image share `material`, not this.
    Material& OwnMaterial();
    /// The material the image is drawn with: its own once made, otherwise the shared one; null
    /// for none.
    const Material* DrawnMaterial() const { return ownMaterial_ ? ownMaterial_.get() : material; }

    /// Checks the sprite name, so a misspelt one is reported with the object it sits on.
    void OnEnable() override;

    static void DeclareFields(FieldList<Image>& fields) {
        fields.Public("color", &Image::color)
            .Public("sprite", &Image::sprite)
            .Public("fillMethod", &Image::fillMethod)
            .Public("fillAmount", &Image::fillAmount)
            .Public("raycastTarget", &Image::raycastTarget)
            .Public("material", &Image::material);
    }

private:
    Color tint_{1.0f};
    std::unique_ptr<Material> ownMaterial_;
};
PLATFORM_REGISTER(Image);

}  // namespace platform
