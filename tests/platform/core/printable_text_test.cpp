// Outside text in messages: control bytes and broken UTF-8 escaped, letters kept, long values
// cut on a character boundary.
#include "platform/core/printable_text.h"

#include <gtest/gtest.h>

namespace {

using platform::Excerpt;
using platform::Printable;
using platform::QuotedExcerpt;

// Compares exact output for text that comes from outside. `Printable` turns control bytes and
// broken UTF-8 into visible escapes, byte by byte, and keeps whole valid characters; the excerpt
// functions cut a long value near `kExcerptBytes` and add its full size. The text of a case is a
// `std::string`, since one of them holds a zero byte and needs its length given.
TEST(PrintableTextTest, EscapesWhatATerminalWouldActOnAndKeepsLetters) {
    struct Case {
        std::string text;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {"plain /path/to/data", "plain /path/to/data"},
        {"line\nfeed\ttab\rreturn", "line\\nfeed\\ttab\\rreturn"},
        {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
        {"\x1B[2Jescape", "\\x1B[2Jescape"},
        {"del\x7F", "del\\x7F"},
        {"ünïcødé ✓ 🙂", "ünïcødé ✓ 🙂"},
        {"\xC2\x85next-line", "\\xC2\\x85next-line"},  // U+0085 is a control character
        {"cut \xE2\x9C", "cut \\xE2\\x9C"},            // a character cut short
        {"\xC0\xAF overlong", "\\xC0\\xAF overlong"},
        {"\xED\xA0\x80 surrogate", "\\xED\\xA0\\x80 surrogate"},
        {"\xFF\xFE", "\\xFF\\xFE"},
    };
    for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.printed) << c.printed;
}

TEST(PrintableTextTest, ALongValueBecomesAShortExcerptWithItsSize) {
    EXPECT_EQ(QuotedExcerpt("short"), "\"short\"");
    // A value of exactly the limit is kept whole and gets no size.
    EXPECT_EQ(QuotedExcerpt(std::string(platform::kExcerptBytes, 'a')),
              '"' + std::string(platform::kExcerptBytes, 'a') + '"');
    const std::string huge(20 * 1024 * 1024, 'x');
    EXPECT_EQ(QuotedExcerpt(huge),
              '"' + std::string(platform::kExcerptBytes, 'x') + "...\" (20971520 bytes)");
    // Here the quote belongs to the value, so it uses one byte of the limit and both quotes count
    // in the size: 20971520 + 2.
    EXPECT_EQ(Excerpt("\"" + huge + "\""),
              '"' + std::string(platform::kExcerptBytes - 1, 'x') + "... (20971522 bytes)");
    // The cut never splits a character.
    const std::string accents = std::string(platform::kExcerptBytes - 1, 'a') + "éééé";
    // The first é takes two bytes and starts on the last byte allowed. It is kept whole, so the
    // excerpt runs one byte over the limit.
    EXPECT_EQ(QuotedExcerpt(accents), '"' + std::string(platform::kExcerptBytes - 1, 'a') +
                                          "é...\" (" + std::to_string(accents.size()) + " bytes)");
}

}  // namespace
