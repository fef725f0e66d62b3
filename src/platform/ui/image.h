// An image widget: a coloured (optionally sprite-textured) rectangle of the screen-space layer.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/field_types.h"
#include "platform/math.h"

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
/// it from one side (bars) or around its centre (timers).
class Image : public Component {
    PLATFORM_CLASS(Image, Component)
public:
    /// Tint and opacity.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Name of the sprite drawn inside the rectangle; empty for a plain rectangle.
    std::string sprite;
    /// How the fill amount cuts the image.
    FillMethod fillMethod = FillMethod::None;
    /// Part of the image drawn, 0 to 1.
    float fillAmount = 1.0f;

    float Alpha() const { return color.a; }
    void Alpha(float value) { color.a = value; }

    static void DeclareFields(FieldList<Image>& fields) {
        fields.Public("color", &Image::color)
            .Public("sprite", &Image::sprite)
            .Public("fillMethod", &Image::fillMethod)
            .Public("fillAmount", &Image::fillAmount);
    }
};
PLATFORM_REGISTER(Image);

}  // namespace platform
