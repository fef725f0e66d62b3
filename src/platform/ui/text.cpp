#include "platform/ui/text.h"

namespace platform {

const std::vector<GlyphQuad>& Text::Glyphs(const FontAtlas& fonts, const TextStyle& style,
                                           const Vec2& boxSize) const {
    if (layout_.fonts == &fonts && layout_.text == text && layout_.style == style &&
        layout_.boxSize == boxSize)
        return layout_.glyphs;
    // Assigned in place, so a text that changes to one no longer than before reuses the
    // storage it has.
    layout_.glyphs.clear();
    fonts.Layout(text, style, UiRect{Vec2(0.0f), boxSize},
                 [&](const GlyphQuad& glyph) { layout_.glyphs.push_back(glyph); });
    layout_.fonts = &fonts;
    layout_.text = text;
    layout_.style = style;
    layout_.boxSize = boxSize;
    return layout_.glyphs;
}

}  // namespace platform
