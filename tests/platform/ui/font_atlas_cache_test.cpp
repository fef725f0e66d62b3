// The font atlas kept in a cache directory: a cached start reads the same atlas the build
// made, and a changed font file is built again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/ui/font_atlas.h"

namespace {

using platform::FontAtlas;
using platform::FontStyle;
using platform::TextAlignment;
using platform::TextStyle;

namespace fs = std::filesystem;

/// A cache directory and copies of both fonts in a fresh temporary folder.
class FontAtlasCache : public ::testing::Test {
protected:
    // Built from the test's own name, so the tests of this fixture do not share a cache. It has to
    // stay the first member: the three paths below are initialised from it, in order of
    // declaration.
    fs::path root =
        fs::temp_directory_path() /
        ("font_atlas_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path cache = root / "cache";
    std::string regular = (root / "regular.ttf").string();
    std::string bold = (root / "bold.ttf").string();

    void SetUp() override {
        // A run that ended before TearDown may have left this folder behind. Its old cache would
        // turn a first build into a cached load, and copy_file without options fails when the
        // target exists.
        fs::remove_all(root);
        fs::create_directories(cache);
        fs::copy_file(FontAtlas::kRegularPath, regular);
        fs::copy_file(FontAtlas::kBoldPath, bold);
    }
    void TearDown() override { fs::remove_all(root); }

    static void ExpectSameAtlas(const FontAtlas& a, const FontAtlas& b) {
        EXPECT_EQ(a.Width(), b.Width());
        EXPECT_EQ(a.Height(), b.Height());
        // Compared inside EXPECT_TRUE so that a mismatch prints one short message and not the
        // whole texel buffer.
        EXPECT_TRUE(a.Pixels() == b.Pixels()) << "atlas texels differ";
        for (const FontStyle font : {FontStyle::Regular, FontStyle::Bold}) {
            // With wrapping on, a 90 pixel limit and a line break in the text, the comparison
            // covers glyph widths and line breaking as well as the texels. The results must match
            // exactly, with no tolerance.
            const TextStyle style{17.0f, font, TextAlignment::MiddleCenter, true};
            EXPECT_EQ(a.LineHeight(font, 17.0f), b.LineHeight(font, 17.0f));
            EXPECT_EQ(a.Measure("AVAST, Wolf! To yo.\nfi", style, 90.0f),
                      b.Measure("AVAST, Wolf! To yo.\nfi", style, 90.0f));
        }
    }
};

TEST_F(FontAtlasCache, ACachedLoadGivesTheAtlasTheBuildMade) {
    const FontAtlas built(regular, bold, cache);
    EXPECT_FALSE(built.FromCache());
    EXPECT_TRUE(fs::exists(cache / FontAtlas::kCacheFileName));
    const FontAtlas cached(regular, bold, cache);
    EXPECT_TRUE(cached.FromCache());
    ExpectSameAtlas(cached, built);
    // Built with no cache directory, as a reference that the cache file cannot have influenced.
    ExpectSameAtlas(cached, FontAtlas(regular, bold));
}

TEST_F(FontAtlasCache, AChangedFontIsBuiltAgain) {
    { const FontAtlas first(regular, bold, cache); }
    // The regular face becomes the bold one, with a new modification time.
    fs::copy_file(FontAtlas::kBoldPath, regular, fs::copy_options::overwrite_existing);
    // Where file times are coarse, the copy could carry the same time as the file it replaced. An
    // hour forward makes the difference certain.
    fs::last_write_time(regular, fs::last_write_time(regular) + std::chrono::hours(1));
    const FontAtlas changed(regular, bold, cache);
    EXPECT_FALSE(changed.FromCache());
    ExpectSameAtlas(changed, FontAtlas(regular, bold));
    EXPECT_TRUE(FontAtlas(regular, bold, cache).FromCache()) << "the rebuilt atlas is cached";
}

TEST_F(FontAtlasCache, ADamagedCacheIsBuiltAgain) {
    { const FontAtlas first(regular, bold, cache); }
    const fs::path file = cache / FontAtlas::kCacheFileName;
    // The first half of the file stays as it was written, so only the missing rest tells that it
    // is damaged.
    fs::resize_file(file, fs::file_size(file) / 2);
    const FontAtlas rebuilt(regular, bold, cache);
    EXPECT_FALSE(rebuilt.FromCache());
    ExpectSameAtlas(rebuilt, FontAtlas(regular, bold));
}

TEST_F(FontAtlasCache, AMissingFontIsStillReportedByName) {
    { const FontAtlas first(regular, bold, cache); }
    // The cache still holds an atlas made from this font, yet the load has to fail and not fall
    // back on it.
    fs::remove(bold);
    try {
        const FontAtlas atlas(regular, bold, cache);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(bold), std::string::npos) << error.what();
    }
}

}  // namespace
