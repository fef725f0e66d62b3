// A text widget: a string set in the UI font inside its object's rectangle.
#pragma once

#include <string>
#include <vector>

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

    /// The glyphs of the text as the UI pass last set it, in a box at the origin, with what they
    /// were set from: the pass sets a text again only when one of those has changed, so a text
    /// that stays the same costs no layout and no allocation from frame to frame. Running state
    /// of the UI pass, not a setting.
    struct GlyphLayout {
        /// The atlas, string, style and box size the glyphs were set with; no atlas: none yet.
        const FontAtlas* fonts = nullptr;
        std::string text;
        TextStyle style;
        Vec2 boxSize{0.0f};
        /// The glyph quads, relative to the box's bottom-left corner.
        std::vector<GlyphQuad> glyphs;
    };
    /// The glyphs of the text set with `fonts` at `style` in a box of `boxSize` pixels: the kept
    /// ones when nothing changed since the last call, otherwise set again (and kept).
    const std::vector<GlyphQuad>& Glyphs(const FontAtlas& fonts, const TextStyle& style,
                                         const Vec2& boxSize) const;

    static void DeclareFields(FieldList<Text>& fields) {
        fields.Public("text", &Text::text)
            .Public("fontSize", &Text::fontSize)
            .Public("color", &Text::color)
            .Public("alignment", &Text::alignment)
            .Public("fontStyle", &Text::fontStyle)
            .Public("wrap", &Text::wrap);
    }

private:
    mutable GlyphLayout layout_;
};
PLATFORM_REGISTER(Text);

}  // namespace platform
