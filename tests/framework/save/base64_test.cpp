// Standard Base64: the RFC 4648 vectors both ways, and strict rejection that names the byte.
#include "framework/save/base64.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/save/save_format_error.h"

namespace {

using Vennor::Base64;
using Vennor::SaveFormatError;

// The iterator pair selects the range constructor, which copies each character as one byte without
// a terminator.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    // The inputs run through each remainder modulo 3, and so each padding length. For "f", 0x66 is
    // 01100110: the first six bits give 25, 'Z', and the remaining 10 filled with zeros gives 32,
    // 'g', followed by "==".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(Bytes(plain)), encoded) << plain;
        EXPECT_EQ(Base64::Decode(encoded), Bytes(plain)) << encoded;
    }
}

TEST(Base64Test, UsesPlusAndSlashAndRoundTripsEveryByte) {
    // These 24 bits split into 62, 63, 62, 63, the two values whose characters differ between the
    // standard and the URL-safe alphabets.
    EXPECT_EQ(Base64::Encode(std::vector<std::uint8_t>{0xFB, 0xFF, 0xBF}), "+/+/");
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    const std::string text = Base64::Encode(all);
    EXPECT_EQ(text.find_first_of("\r\n-_"), std::string::npos);
    EXPECT_EQ(Base64::Decode(text), all);
}

TEST(Base64Test, RejectsAnythingButCanonicalTextAtTheFaultyByte) {
    struct Case {
        std::string text;
        std::size_t byte;
        std::string reason;
    };
    // The length is checked before the characters: the nine-byte text reports byte 9, its length,
    // and not the line feed at 4. In the last two cases the final character carries bits that no
    // byte uses: 'h' is 33, 100001, whose low four bits should be zero, and '9' is 61, 111101,
    // whose low two should be.
    const std::vector<Case> cases = {
        {"Zm9", 3, "multiple of 4"},
        {"Zm9v\nYmFy", 9, "multiple of 4"},
        {"Zm9vYm\nF", 6, "0x0A"},
        {"Zm-v", 2, "'-'"},
        {"Zm_v", 2, "'_'"},
        {"Zm v", 2, "0x20"},
        {"Zg==Zm9v", 2, "misplaced padding"},
        {"Z===", 1, "misplaced padding"},
        {"Zm=v", 2, "misplaced padding"},
        {"Zh==", 1, "bits after the last byte"},
        {"Zm9=", 2, "bits after the last byte"},
    };
    for (const Case& c : cases) {
        try {
            Base64::Decode(c.text);
            // Reached only when Decode returns; the failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted \"" << c.text << "\"";
        } catch (const SaveFormatError& error) {
            EXPECT_EQ(error.Byte(), c.byte) << c.text;
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.reason)) << c.text;
            EXPECT_THAT(error.what(), ::testing::HasSubstr("at byte " + std::to_string(c.byte)));
        }
    }
}

}  // namespace
