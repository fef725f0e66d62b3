// Text measuring and layout with the UI font.
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/font_atlas.h"
#include "platform/ui/ui_fixture.h"

namespace {

using platform::FontAtlas;
using platform::FontStyle;
using platform::GlyphQuad;
using platform::TextAlignment;
using platform::TextStyle;
using platform::UiRect;
using platform::Vec2;

const FontAtlas& Fonts() {
    return FontAtlas::Shared();
}

TextStyle Style(float size, bool wrap = false, FontStyle font = FontStyle::Regular) {
    return {size, font, TextAlignment::MiddleCenter, wrap};
}

/// The box covering every glyph quad of a layout.
UiRect InkBox(std::string_view text, const TextStyle& style, const UiRect& box,
              int* glyphs = nullptr) {
    UiRect ink{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
    int count = 0;
    Fonts().Layout(text, style, box, [&](const GlyphQuad& quad) {
        ink.min = glm::min(ink.min, quad.min);
        ink.max = glm::max(ink.max, quad.max);
        ++count;
    });
    if (glyphs) *glyphs = count;
    return ink;
}

TEST(TextMeasureTest, WidthAndHeightScaleWithSize) {
    const Vec2 small = Fonts().Measure("LEVEL 12", Style(20));
    const Vec2 large = Fonts().Measure("LEVEL 12", Style(60));
    EXPECT_GT(small.x, 20.0f * 3);  // eight characters are wider than three em
    EXPECT_NEAR(large.x, small.x * 3, 1e-3f);
    EXPECT_NEAR(large.y, small.y * 3, 1e-3f);
    EXPECT_NEAR(small.y, Fonts().LineHeight(FontStyle::Regular, 20), 1e-4f);
}

TEST(TextMeasureTest, LinesAndSpecialCases) {
    const float line = Fonts().LineHeight(FontStyle::Regular, 30);
    const float ab = Fonts().Measure("ab", Style(30)).x;
    EXPECT_EQ(Fonts().Measure("", Style(30)), Vec2(0.0f));
    EXPECT_NEAR(Fonts().Measure("ab\nab", Style(30)).y, 2 * line, 1e-4f);
    EXPECT_NEAR(Fonts().Measure("ab\nab", Style(30)).x, ab, 1e-4f);
    EXPECT_NEAR(Fonts().Measure("ab\n", Style(30)).y, 2 * line,
                1e-4f);  // a final break opens a line
    // Kerning pulls A and V together.
    EXPECT_LT(Fonts().Measure("AV", Style(30)).x,
              Fonts().Measure("A", Style(30)).x + Fonts().Measure("V", Style(30)).x - 0.5f);
    EXPECT_GT(Fonts().Measure("MAX", Style(30, false, FontStyle::Bold)).x,
              Fonts().Measure("MAX", Style(30)).x);
    // A character the atlas lacks is measured (and drawn) as '?', one per character.
    EXPECT_FLOAT_EQ(Fonts().Measure("\xC3\xA9t\xE2\x82\xAC", Style(30)).x,
                    Fonts().Measure("?t?", Style(30)).x);
}

TEST(TextMeasureTest, WrapBreaksAtSpacesToFit) {
    const TextStyle wrapped = Style(30, true);
    const float line = Fonts().LineHeight(FontStyle::Regular, 30);
    const float word = Fonts().Measure("radiation", Style(30)).x;
    const float twoWords = Fonts().Measure("radiation level", Style(30)).x;

    EXPECT_NEAR(Fonts().Measure("radiation level", wrapped, twoWords).y, line,
                1e-4f);  // fits exactly
    const Vec2 broken = Fonts().Measure("radiation level", wrapped, twoWords - 1);
    EXPECT_NEAR(broken.y, 2 * line, 1e-4f);
    EXPECT_NEAR(broken.x, word, 1e-3f);  // the space at the break is not counted
    // A word longer than the line breaks inside it, keeping at least one character per line.
    EXPECT_NEAR(Fonts().Measure("radiation", wrapped, word / 2).y, 3 * line, 1e-4f);
    EXPECT_NEAR(Fonts().Measure("ab", wrapped, 1.0f).y, 2 * line, 1e-4f);
    // Without wrapping the width limit is ignored.
    EXPECT_NEAR(Fonts().Measure("radiation level", Style(30), 10).y, line, 1e-4f);
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
    const UiRect box{{100, 100}, {500, 300}};
    struct Case {
        TextAlignment alignment;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 upper, 1 middle, 2 lower
    };
    const Case cases[] = {
        {TextAlignment::UpperLeft, 0, 0},  {TextAlignment::MiddleCenter, 1, 1},
        {TextAlignment::LowerRight, 2, 2}, {TextAlignment::UpperRight, 2, 0},
        {TextAlignment::LowerLeft, 0, 2},  {TextAlignment::MiddleLeft, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        TextStyle style = Style(40);
        style.alignment = c.alignment;
        const UiRect ink = InkBox("HEX", style, box);
        // Ink stays inside the box and hugs the side it is aligned to (within side bearings and
        // the distance-field margin).
        EXPECT_GE(ink.min.x, box.min.x - 8);
        EXPECT_LE(ink.max.x, box.max.x + 8);
        EXPECT_GE(ink.min.y, box.min.y - 8);
        EXPECT_LE(ink.max.y, box.max.y + 8);
        const float left = ink.min.x - box.min.x;
        const float right = box.max.x - ink.max.x;
        const float bottom = ink.min.y - box.min.y;
        const float top = box.max.y - ink.max.y;
        // Distance from where the alignment puts the ink: the aligned side, or the centre.
        const float horizontal = c.column == 0   ? left
                                 : c.column == 2 ? right
                                                 : std::abs(left - right);
        // The line box has more room below capitals than above them.
        const float vertical = c.row == 0 ? top : c.row == 2 ? bottom : std::abs(top - bottom);
        EXPECT_LT(horizontal, 10);
        EXPECT_LT(vertical, c.row == 1 ? 24 : 20);
    }
}

TEST(TextLayoutTest, SpacesAndNewlinesDrawNothing) {
    int glyphs = 0;
    InkBox("1 2\n3 ", Style(20), {{0, 0}, {300, 100}}, &glyphs);
    EXPECT_EQ(glyphs, 3);
    const UiRect twoLines = InkBox("A\nA", Style(20), {{0, 0}, {300, 100}});
    const UiRect oneLine = InkBox("A", Style(20), {{0, 0}, {300, 100}});
    EXPECT_NEAR(twoLines.Size().y - oneLine.Size().y, Fonts().LineHeight(FontStyle::Regular, 20),
                1e-3f);
}

TEST(TextFontTest, BadFontFilesNameTheFile) {
    const std::string missing = "/nonexistent/Missing.ttf";
    try {
        FontAtlas atlas(missing, FontAtlas::kBoldPath);
        FAIL() << "a missing font file was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    const std::string notAFont = std::string(PROSPECTOR_SOURCE_DIR) + "/CMakeLists.txt";
    try {
        FontAtlas atlas(FontAtlas::kRegularPath, notAFont);
        FAIL() << "a text file was accepted as a font";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("not a TrueType font"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find(notAFont), std::string::npos) << error.what();
    }
}

class TextComponentTest : public UiFixture {};

TEST_F(TextComponentTest, PreferredSizeIsInReferencePixels) {
    platform::Text* text = nullptr;
    BuildUi(
        [&](platform::GameObject& root) {
            text = &AddWidget(root, "Money", {}).AddComponent<platform::Text>();
            text->text = "1250";
            text->fontSize = 48;
        },
        2560, 1440);
    EXPECT_NEAR(text->PreferredSize().x, Fonts().Measure("1250", Style(48)).x, 1e-4f);
}

}  // namespace
