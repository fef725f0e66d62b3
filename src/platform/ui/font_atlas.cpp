/*
 * Bakes the printable ASCII glyphs of two font faces into one distance-field texture and measures
 * text with their metrics. The constructor first tries the cache file, whose stored key must equal
 * one computed from the bake settings and the font files; failing that, Build rasterises and packs
 * the glyphs and Save writes the result for the next start. Load and Save must handle the same
 * values in the same order, as nothing in the file marks its fields. For text, NextLine splits off
 * one line at a time and NextGlyph maps UTF-8 to the indices used for glyphs and kerning alike.
 */
#include "platform/ui/font_atlas.h"

// The one place stb_truetype is compiled; static, so no other copy in the program can clash.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

// Goes into the cache key and is checked again by Load, so changing it causes a rebuild.
constexpr int kAtlasWidth = 512;
/// Empty texels between glyphs, so sampling one glyph never reads its neighbour.
constexpr int kGap = 1;

std::vector<unsigned char> ReadFontFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read font file \"" + path + "\": " + std::strerror(errno));
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (data.empty()) throw std::runtime_error("font file \"" + path + "\" is empty");
    return data;
}

/// A glyph's distance field before it is placed in the atlas.
struct Bitmap {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    // Where the bitmap's top-left corner lies relative to the pen on the baseline, y down.
    int xOffset = 0;
    int yOffset = 0;
    // Top-left texel in the atlas, set by the packing step in Build.
    int x = 0;
    int y = 0;
};

/// What the cache is made from: the layout of this file, the bake settings, and each font
/// file's path, size and modification time. Empty when a font file cannot be looked at (the
/// build then reports it).
std::string CacheKey(const std::array<const std::string*, 2>& paths) {
    // The number after the name stands for what the other parts do not cover, such as kGap or the
    // order of the saved fields: change it along with them, or an old cache still matches.
    std::string key = "font atlas 1 " + std::to_string(FontAtlas::kBakeSize) + " " +
                      std::to_string(FontAtlas::kSpread) + " " + std::to_string(kAtlasWidth);
    for (const std::string* path : paths) {
        std::error_code error;
        const auto size = std::filesystem::file_size(*path, error);
        if (error) return {};
        const auto modified = std::filesystem::last_write_time(*path, error);
        if (error) return {};
        // libc++ counts file times in a 128-bit integer, which to_string does not take.
        key += "\n" + *path + " " + std::to_string(size) + " " +
               std::to_string(static_cast<long long>(modified.time_since_epoch().count()));
    }
    return key;
}

// Writes the bytes as they lie in memory, so T must be trivially copyable and hold no pointers,
// and the file suits only programs with the same type layout and byte order.
template <typename T>
void WriteValue(std::ostream& out, const T& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <typename T>
bool ReadValue(std::istream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof(T)));
}

/// Reads `count` values into `values`, refusing a count past `limit` (a damaged file).
template <typename T>
bool ReadValues(std::istream& in, std::vector<T>& values, std::uint64_t limit) {
    std::uint64_t count = 0;
    // The limit is checked before the resize, so a garbage count is not turned into a huge
    // allocation.
    if (!ReadValue(in, count) || count > limit) return false;
    values.resize(count);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(values.data()),
                                     static_cast<std::streamsize>(count * sizeof(T))));
}

template <typename T>
void WriteValues(std::ostream& out, const std::vector<T>& values) {
    WriteValue(out, static_cast<std::uint64_t>(values.size()));
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(T)));
}

}  // namespace

// Everything is read into locals and moved into the members after the last check, so a file that
// proves short or damaged halfway leaves the atlas untouched for Build to fill.
bool FontAtlas::Load(const std::filesystem::path& file, const std::string& key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<char> storedKey;
    if (!ReadValues(in, storedKey, 1u << 16) ||
        std::string(storedKey.begin(), storedKey.end()) != key)
        return false;
    std::array<Face, 2> faces;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    for (Face& face : faces) {
        // The kerning size must match exactly because text code indexes the table without bounds
        // checks: 95 glyphs give 95 * 95 = 9025 values.
        if (!ReadValue(in, face.ascent) || !ReadValue(in, face.descent) ||
            !ReadValue(in, face.lineGap) || !ReadValue(in, face.glyphs) ||
            !ReadValues(in, face.kerning, kGlyphCount * kGlyphCount) ||
            face.kerning.size() != kGlyphCount * kGlyphCount)
            return false;
    }
    // The height may be at most 16384, which at 512 texels wide makes 8388608 texels, well inside
    // the limit on the pixel count.
    if (!ReadValue(in, width) || !ReadValue(in, height) || width != kAtlasWidth || height <= 0 ||
        height > 1 << 14 || !ReadValues(in, pixels, std::uint64_t{1} << 26) ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    faces_ = std::move(faces);
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    return true;
}

void FontAtlas::Save(const std::filesystem::path& file, const std::string& key) const {
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        WriteValues(out, std::vector<char>(key.begin(), key.end()));
        for (const Face& face : faces_) {
            WriteValue(out, face.ascent);
            WriteValue(out, face.descent);
            WriteValue(out, face.lineGap);
            WriteValue(out, face.glyphs);
            WriteValues(out, face.kerning);
        }
        WriteValue(out, width_);
        WriteValue(out, height_);
        WriteValues(out, pixels_);
        // Flushing brings out a write error, such as a full disk, while the temporary file can
        // still be dropped. The stream is closed first because some systems refuse to delete an
        // open file.
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return;
        }
    }
    std::error_code error;
    // The stream was closed at the end of the block above, so the new file is fully written before
    // it takes the final name.
    std::filesystem::rename(temporary, file, error);
    if (error) std::filesystem::remove(temporary, error);
}

FontAtlas::FontAtlas(const std::string& regularPath, const std::string& boldPath,
                     const std::filesystem::path& cacheDirectory) {
    if (cacheDirectory.empty()) {
        Build(regularPath, boldPath);
        return;
    }
    const std::filesystem::path file = cacheDirectory / kCacheFileName;
    const std::string key = CacheKey({&regularPath, &boldPath});
    // An empty key identifies no fonts, so it is neither looked up here nor saved below.
    if (!key.empty() && Load(file, key)) {
        fromCache_ = true;
        return;
    }
    Build(regularPath, boldPath);
    if (!key.empty()) Save(file, key);
}

// Works in two passes: all glyphs of both faces are rasterised and placed first, since the atlas
// height, and with it the texture coordinates, is known only after that.
void FontAtlas::Build(const std::string& regularPath, const std::string& boldPath) {
    const std::array<const std::string*, 2> paths{&regularPath, &boldPath};
    std::array<std::vector<Bitmap>, 2> bitmaps;
    const float onEdge = 128.0f;

    for (std::size_t f = 0; f < faces_.size(); ++f) {
        // stb_truetype keeps pointing into this buffer, so it must outlive every use of `info`.
        const std::vector<unsigned char> data = ReadFontFile(*paths[f]);
        stbtt_fontinfo info;
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
            throw std::runtime_error("font file \"" + *paths[f] + "\" is not a TrueType font");

        Face& face = faces_[f];
        // Metrics are kept per pixel of em size: font units times this.
        const float perEm = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        face.ascent = static_cast<float>(ascent) * perEm;
        face.descent = static_cast<float>(descent) * perEm;
        face.lineGap = static_cast<float>(lineGap) * perEm;

        // Only the bitmaps use this scale; dividing their offsets by kBakeSize later brings them
        // to the per-em unit of the metrics.
        const float bakeScale = stbtt_ScaleForMappingEmToPixels(&info, kBakeSize);
        bitmaps[f].resize(kGlyphCount);
        face.kerning.assign(kGlyphCount * kGlyphCount, 0.0f);
        for (std::size_t i = 0; i < kGlyphCount; ++i) {
            const int codepoint = static_cast<int>(kFirst + i);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
            face.glyphs[i].advance = static_cast<float>(advance) * perEm;
            // All pairs are looked up now because the font data is gone once this pass ends, and a
            // cached atlas never loads it.
            for (std::size_t j = 0; j < kGlyphCount; ++j)
                face.kerning[i * kGlyphCount + j] =
                    static_cast<float>(stbtt_GetCodepointKernAdvance(
                        &info, codepoint, static_cast<int>(kFirst + j))) *
                    perEm;

            Bitmap& bitmap = bitmaps[f][i];
            // The field is 128 on the outline and changes by 128 / 5 = 25.6 per pixel, so it falls
            // to 0 five pixels outside, just where the padding of kSpread ends.
            unsigned char* sdf = stbtt_GetCodepointSDF(
                &info, bakeScale, codepoint, kSpread, 128, onEdge / kSpread, &bitmap.width,
                &bitmap.height, &bitmap.xOffset, &bitmap.yOffset);
            // Zero width makes the packing and copying loops skip the glyph. Its advance is
            // already stored, so a space still moves the pen.
            if (!sdf) {
                bitmap.width = bitmap.height = 0;  // no outline: a space
                continue;
            }
            bitmap.pixels.assign(sdf, sdf + bitmap.width * bitmap.height);
            stbtt_FreeSDF(sdf, nullptr);
        }
    }

    // Shelf packing: glyphs left to right in rows as tall as their tallest glyph.
    int x = kGap, y = kGap, rowHeight = 0;
    for (auto& faceBitmaps : bitmaps)
        for (Bitmap& bitmap : faceBitmaps) {
            if (bitmap.width == 0) continue;
            // A glyph 30 wide at x = 482 would need 482 + 30 + 1 = 513 texels, so it opens a new
            // row at x = 1, one gap below the tallest glyph of the row before.
            if (x + bitmap.width + kGap > kAtlasWidth) {
                x = kGap;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            bitmap.x = x;
            bitmap.y = y;
            x += bitmap.width + kGap;
            rowHeight = std::max(rowHeight, bitmap.height);
        }
    width_ = kAtlasWidth;
    // Doubling keeps the height a power of two: rows that need 300 texels, gap included, give 512.
    height_ = 4;
    while (height_ < y + rowHeight + kGap) height_ *= 2;
    // Zero means far outside any outline, so gaps and unused space draw nothing.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);

    const Vec2 texel(1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    for (std::size_t f = 0; f < faces_.size(); ++f)
        for (std::size_t i = 0; i < kGlyphCount; ++i) {
            const Bitmap& bitmap = bitmaps[f][i];
            Glyph& glyph = faces_[f].glyphs[i];
            if (bitmap.width == 0) continue;
            for (int row = 0; row < bitmap.height; ++row)
                std::memcpy(
                    &pixels_[static_cast<std::size_t>((bitmap.y + row) * width_ + bitmap.x)],
                    &bitmap.pixels[static_cast<std::size_t>(row * bitmap.width)],
                    static_cast<std::size_t>(bitmap.width));
            // Bitmap offsets are in pixels of the bake size with y down from the baseline.
            glyph.visible = true;
            // With yOffset -30 and height 35 the bitmap reaches 5 pixels below the baseline: min.y
            // is -(-30 + 35) / 40 = -0.125 and max.y is 30 / 40 = 0.75.
            glyph.min = Vec2(static_cast<float>(bitmap.xOffset),
                             -static_cast<float>(bitmap.yOffset + bitmap.height)) /
                        kBakeSize;
            glyph.max = Vec2(static_cast<float>(bitmap.xOffset + bitmap.width),
                             -static_cast<float>(bitmap.yOffset)) /
                        kBakeSize;
            // Atlas rows run from the top, so the quad's bottom edge samples the glyph's last row.
            glyph.uvMin =
                Vec2(static_cast<float>(bitmap.x), static_cast<float>(bitmap.y + bitmap.height)) *
                texel;
            glyph.uvMax =
                Vec2(static_cast<float>(bitmap.x + bitmap.width), static_cast<float>(bitmap.y)) *
                texel;
        }
}

namespace {

// A function-local static is constructed by the time a caller reaches it, whatever the order in
// which static objects are initialised.
std::filesystem::path& SharedCache() {
    static std::filesystem::path directory;
    return directory;
}

}  // namespace

void FontAtlas::SharedCacheDirectory(const std::filesystem::path& directory) {
    SharedCache() = directory;
}

const FontAtlas& FontAtlas::Shared() {
    // Constructed once even when several threads make the first call; if the constructor throws,
    // the next call tries again.
    static const FontAtlas atlas(kRegularPath, kBoldPath, SharedCache());
    return atlas;
}

float FontAtlas::LineHeight(FontStyle font, float size) const {
    const Face& face = FaceOf(font);
    // Fonts give the descent as a negative number, so subtracting it adds its depth: ascent 0.9,
    // descent -0.2 and no gap at size 40 make 1.1 * 40 = 44 pixels.
    return (face.ascent - face.descent + face.lineGap) * size;
}

// `pos` must lie inside the text, as one byte is read unconditionally. It moves by at least one,
// which is what ends the loops that call this.
std::size_t FontAtlas::NextGlyph(std::string_view text, std::size_t& pos) {
    constexpr std::size_t kReplacement = '?' - kFirst;
    const auto lead = static_cast<unsigned char>(text[pos++]);
    // 'A' gives 65 - 32 = 33; control characters such as a tab become '?'.
    if (lead < 0x80) return lead >= kFirst && lead <= kLast ? lead - kFirst : kReplacement;
    // Any other character is drawn as '?': skip its continuation bytes.
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    return kReplacement;
}

// Takes characters until one overflows, then falls back to the last space. `end` is where the
// line's text stops and `next` where the following line starts; they differ when a space or line
// break between them is swallowed. For a `begin` inside the text, `next` is past it, so
// ForEachLine makes progress.
FontAtlas::Line FontAtlas::NextLine(std::string_view text, std::size_t begin, const Face& face,
                                    const TextStyle& style, float maxWidth) const {
    constexpr std::size_t kSpace = ' ' - kFirst;
    // A text measured at some width must fit a box of that width despite rounding.
    const float limit = maxWidth + 0.01f;
    Line line{begin, begin, begin, 0.0f, false};
    Line atSpace{};
    bool sawSpace = false;
    // kGlyphCount is no glyph's index, so the first character gets no kerning.
    std::size_t previous = kGlyphCount;
    for (std::size_t pos = begin; pos < text.size();) {
        if (text[pos] == '\n') {
            line.end = pos;
            line.next = pos + 1;
            line.broken = true;
            return line;
        }
        const std::size_t start = pos;
        const std::size_t index = NextGlyph(text, pos);
        float advance = face.glyphs[index].advance * style.size;
        if (previous < kGlyphCount)
            advance += face.kerning[previous * kGlyphCount + index] * style.size;
        // Spaces never overflow, and the first character stays even in a box narrower than itself.
        // With advances of 20, no kerning and a width of 100, "aaa bbb" reaches 100 at the first
        // b; the second would make 120, so the line ends before the space with width 60 and the
        // next starts at index 4.
        if (style.wrap && index != kSpace && start > begin && line.width + advance > limit) {
            if (sawSpace) return atSpace;
            line.end = line.next = start;  // a word longer than the line breaks where it overflows
            return line;
        }
        if (index == kSpace) {
            // Records the line as if broken here: this space is in neither its text nor its width.
            // In a run of spaces the last one wins, so the earlier ones still count.
            atSpace = Line{begin, start, pos, line.width, false};
            sawSpace = true;
        }
        line.width += advance;
        line.end = line.next = pos;
        previous = index;
    }
    // The text ran out: `broken` is false and `next` is the text's size, so no line follows.
    return line;
}

Vec2 FontAtlas::Measure(std::string_view text, const TextStyle& style, float maxWidth) const {
    const Face& face = FaceOf(style.font);
    float width = 0.0f;
    int lines = 0;
    // Layout walks the same lines, so both agree on wrapping and count. "a" followed by a line
    // break counts as two lines, the second empty.
    ForEachLine(text, face, style, maxWidth, [&](const Line& line) {
        width = std::max(width, line.width);
        ++lines;
    });
    return {width, LineHeight(style.font, style.size) * static_cast<float>(lines)};
}

}  // namespace platform
