// The UI font: DejaVu Sans regular and bold, rasterised once as distance fields into one atlas
// texture, with the metrics that measure and lay out text at any size.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// The two faces of the UI font.
enum class FontStyle { Regular, Bold };

/// Where a text block sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumNames<FontStyle> {
    static constexpr std::array<std::pair<FontStyle, std::string_view>, 2> members{{
        {FontStyle::Regular, "Regular"},
        {FontStyle::Bold, "Bold"},
    }};
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::pair<TextAlignment, std::string_view>, 9> members{{
        {TextAlignment::UpperLeft, "UpperLeft"},
        {TextAlignment::UpperCenter, "UpperCenter"},
        {TextAlignment::UpperRight, "UpperRight"},
        {TextAlignment::MiddleLeft, "MiddleLeft"},
        {TextAlignment::MiddleCenter, "MiddleCenter"},
        {TextAlignment::MiddleRight, "MiddleRight"},
        {TextAlignment::LowerLeft, "LowerLeft"},
        {TextAlignment::LowerCenter, "LowerCenter"},
        {TextAlignment::LowerRight, "LowerRight"},
    }};
};

/// How a text is set: size, face, alignment and line wrapping.
struct TextStyle {
    /// Em size in pixels.
    float size = 32.0f;
    /// Regular or bold face.
    FontStyle font = FontStyle::Regular;
    /// Where the block of lines sits in its box.
    TextAlignment alignment = TextAlignment::MiddleCenter;
    /// Break lines at spaces (or inside a word that is longer than a line) to fit the width.
    bool wrap = false;

    /// Same size, face, alignment and wrapping.
    bool operator==(const TextStyle&) const = default;
};

/// One glyph placed on the screen: its quad in pixels and where it lies in the atlas.
struct GlyphQuad {
    /// Bottom-left corner in pixels.
    Vec2 min;
    /// Top-right corner in pixels.
    Vec2 max;
    /// Atlas coordinates of the quad's bottom-left and top-right corners.
    Vec2 uvMin;
    Vec2 uvMax;
};

/// Glyph metrics and the distance-field atlas of both faces. Covers printable ASCII; any other
/// character is drawn and measured as '?'. Text is UTF-8. Metrics are per pixel of em size, so a
/// text of size s is s times as wide and tall as at size 1.
class FontAtlas {
public:
    /// Where Debian's fonts-dejavu-core puts the two faces.
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// Em size in pixels at which the distance fields are rasterised.
    static constexpr float kBakeSize = 40.0f;
    /// Pixels of the bake size over which a distance field runs from inside to outside.
    static constexpr int kSpread = 5;

    /// Rasterises both faces; throws std::runtime_error naming the file when one cannot be read
    /// or is not a TrueType font. With a `cacheDirectory`, the atlas is read from the cache file
    /// there when that was made from the same font files (path, size and modification time),
    /// and otherwise built and written there for the next start; a cache that cannot be read or
    /// written only costs the build.
    FontAtlas(const std::string& regularPath, const std::string& boldPath,
              const std::filesystem::path& cacheDirectory = {});
    /// The atlas of the DejaVu fonts, built on first use and kept for the program.
    static const FontAtlas& Shared();
    /// Where Shared() keeps its cache; takes effect only before Shared() is first called.
    static void SharedCacheDirectory(const std::filesystem::path& directory);

    /// Name of the cache file in the cache directory.
    static constexpr const char* kCacheFileName = "font_atlas.cache";
    /// Whether this atlas was read from the cache rather than built.
    bool FromCache() const { return fromCache_; }

    /// Atlas width in texels.
    int Width() const { return width_; }
    /// Atlas height in texels.
    int Height() const { return height_; }
    /// One byte per texel, rows from the top: distance to the glyph edge, 128 on the edge, more
    /// inside.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    /// Distance between the baselines of two lines of `font` at em size `size`.
    float LineHeight(FontStyle font, float size) const;
    /// Width of `text`'s widest line and height of its lines at `style`, wrapped to `maxWidth`
    /// when the style wraps. An empty text measures 0 by 0.
    Vec2 Measure(std::string_view text, const TextStyle& style,
                 float maxWidth = std::numeric_limits<float>::infinity()) const;
    /// Calls `emit(const GlyphQuad&)` for every visible glyph of `text` set in `box` at `style`.
    template <typename Emit>
    void Layout(std::string_view text, const TextStyle& style, const UiRect& box,
                Emit&& emit) const;

private:
    static constexpr char32_t kFirst = 32;
    static constexpr char32_t kLast = 126;
    static constexpr std::size_t kGlyphCount = kLast - kFirst + 1;

    struct Glyph {
        /// Pen advance, per pixel of em size.
        float advance = 0.0f;
        /// Quad corners relative to the pen on the baseline, y up, per pixel of em size.
        Vec2 min{0.0f};
        Vec2 max{0.0f};
        Vec2 uvMin{0.0f};
        Vec2 uvMax{0.0f};
        bool visible = false;
    };
    struct Face {
        float ascent = 0.0f;
        float descent = 0.0f;
        float lineGap = 0.0f;
        std::array<Glyph, kGlyphCount> glyphs{};
        /// Kerning between every pair of glyphs, [left * kGlyphCount + right].
        std::vector<float> kerning;
    };
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t next = 0;
        float width = 0.0f;
        /// The line was ended by a line break (so another line follows, maybe empty).
        bool broken = false;
    };

    /// Rasterises both faces and packs them into the atlas.
    void Build(const std::string& regularPath, const std::string& boldPath);
    /// Reads the atlas from `file` when it was made under `key`; false, touching nothing
    /// observable, when it was not or cannot be read.
    bool Load(const std::filesystem::path& file, const std::string& key);
    /// Writes the atlas to `file` under `key`, through a temporary file so a reader never sees
    /// half of it.
    void Save(const std::filesystem::path& file, const std::string& key) const;

    /// The glyph index of the next character of `text` at `pos`, advancing `pos` past it.
    static std::size_t NextGlyph(std::string_view text, std::size_t& pos);
    const Face& FaceOf(FontStyle font) const { return faces_[static_cast<std::size_t>(font)]; }
    /// The line of `text` that starts at `begin`.
    Line NextLine(std::string_view text, std::size_t begin, const Face& face,
                  const TextStyle& style, float maxWidth) const;
    /// Calls `visit(const Line&)` for every line of `text`.
    template <typename Visit>
    void ForEachLine(std::string_view text, const Face& face, const TextStyle& style,
                     float maxWidth, Visit&& visit) const;

    std::array<Face, 2> faces_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool fromCache_ = false;
};

template <typename Visit>
void FontAtlas::ForEachLine(std::string_view text, const Face& face, const TextStyle& style,
                            float maxWidth, Visit&& visit) const {
    if (text.empty()) return;
    std::size_t begin = 0;
    for (;;) {
        const Line line = NextLine(text, begin, face, style, maxWidth);
        visit(line);
        if (line.next < text.size()) {
            begin = line.next;
            continue;
        }
        // A line break at the very end leaves one empty line after it.
        if (line.broken) visit(Line{text.size(), text.size(), text.size(), 0.0f, false});
        return;
    }
}

template <typename Emit>
void FontAtlas::Layout(std::string_view text, const TextStyle& style, const UiRect& box,
                       Emit&& emit) const {
    const Face& face = FaceOf(style.font);
    const float maxWidth = box.Size().x;
    int lines = 0;
    ForEachLine(text, face, style, maxWidth, [&](const Line&) { ++lines; });
    if (lines == 0) return;

    const int column = static_cast<int>(style.alignment) % 3;
    const int row = static_cast<int>(style.alignment) / 3;
    const float lineHeight = LineHeight(style.font, style.size);
    const float blockHeight = lineHeight * static_cast<float>(lines);
    const float top = row == 0   ? box.max.y
                      : row == 1 ? box.Center().y + blockHeight * 0.5f
                                 : box.min.y + blockHeight;
    float baseline = top - face.ascent * style.size;
    ForEachLine(text, face, style, maxWidth, [&](const Line& line) {
        float pen = column == 0   ? box.min.x
                    : column == 1 ? box.Center().x - line.width * 0.5f
                                  : box.max.x - line.width;
        std::size_t previous = kGlyphCount;
        for (std::size_t pos = line.begin; pos < line.end;) {
            const std::size_t index = NextGlyph(text, pos);
            if (previous < kGlyphCount)
                pen += face.kerning[previous * kGlyphCount + index] * style.size;
            const Glyph& glyph = face.glyphs[index];
            if (glyph.visible) {
                const Vec2 origin(pen, baseline);
                emit(GlyphQuad{origin + glyph.min * style.size, origin + glyph.max * style.size,
                               glyph.uvMin, glyph.uvMax});
            }
            pen += glyph.advance * style.size;
            previous = index;
        }
        baseline -= lineHeight;
    });
}

}  // namespace platform
