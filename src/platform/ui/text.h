// A text widget: a string set in the UI font inside its object's rectangle.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/ui/font_atlas.h"

namespace platform {

/// A string drawn in the UI font (DejaVu Sans), aligned in its object's RectTransform. Lines
/// break at '\n', and at spaces when `wrap` is set.
class Text : public Component {
    PLATFORM_CLASS(Text, Component)
public:
    /// The string shown, UTF-8; characters outside printable ASCII show as '?'.
    std::string text;
    /// Em size in reference pixels of the canvas.
    float fontSize = 32.0f;
    /// Colour and opacity.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Where the text block sits in the rectangle.
    TextAlignment alignment = TextAlignment::MiddleCenter;
    /// Regular or bold face.
    FontStyle fontStyle = FontStyle::Regular;
    /// Break lines to fit the rectangle's width.
    bool wrap = false;

    /// Opacity, the colour's fourth channel (what fades change).
    float Alpha() const { return color.w; }
    void Alpha(float value) { color.w = value; }

    /// The text's style at `scaleFactor` screen pixels per reference pixel.
    TextStyle Style(float scaleFactor = 1.0f) const {
        return {fontSize * scaleFactor, fontStyle, alignment, wrap};
    }
    /// Width of the widest line and height of all lines, in reference pixels, unwrapped.
    Vec2 PreferredSize() const { return FontAtlas::Shared().Measure(text, Style()); }

    static void DeclareFields(FieldList<Text>& fields) {
        fields.Public("text", &Text::text)
            .Public("fontSize", &Text::fontSize)
            .Public("color", &Text::color)
            .Public("alignment", &Text::alignment)
            .Public("fontStyle", &Text::fontStyle)
            .Public("wrap", &Text::wrap);
    }
};
PLATFORM_REGISTER(Text);

}  // namespace platform
