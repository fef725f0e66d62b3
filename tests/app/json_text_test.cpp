// Editing single values of a JSON text while every other byte stays.
#include "app/json_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/assets.h"

namespace {

using app::JsonText;

// The odd spacing and both comments are deliberate, since the edits must leave them byte for byte
// as they are.
TEST(JsonTextTest, ReplacesValuesAndKeepsCommentsSpacingAndOrder) {
    const std::string text =
        "// prices of the storage line\n"
        "{ \"type\":\"UpgradeConfig\",\n"
        "  \"fields\" : {\"b\": [1,  2 ,3], /* odd */ \"a\" : {\"cost\":7}}}\n";
    JsonText json(text);
    const JsonText::Node* fields = json.Root().Member("fields");
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->Member("b")->elements.size(), 3u);
    EXPECT_EQ(json.Source(fields->Member("b")->elements[1]), "2");
    EXPECT_EQ(json.Source(*fields->Member("a")), "{\"cost\":7}");
    EXPECT_EQ(fields->Member("missing"), nullptr);

    json.Replace(fields->Member("b")->elements[1], "20");
    json.Replace(*fields->Member("a")->Member("cost"), "70");
    // Node offsets refer to the text as it was read. Replacing "2" with "20" earlier in the text
    // adds a byte, yet this position, just after the opening brace of "a", still lands correctly.
    json.Insert(fields->Member("a")->begin + 1, "\"x\": 1, ");
    EXPECT_TRUE(json.Edited());
    EXPECT_EQ(json.Result(),
              "// prices of the storage line\n"
              "{ \"type\":\"UpgradeConfig\",\n"
              "  \"fields\" : {\"b\": [1,  20 ,3], /* odd */ \"a\" : {\"x\": 1, \"cost\":70}}}\n");
}

TEST(JsonTextTest, ReadsEscapedKeysStringsAndLiterals) {
    JsonText json(R"({"c\u006Fst": "a \"quoted\" } string", "n": null, "t": true, "f": -1.5e3})");
    ASSERT_NE(json.Root().Member("cost"), nullptr);
    // The source keeps its quotes and escapes. Neither the escaped quotes nor the brace inside the
    // string ends the value.
    EXPECT_EQ(json.Source(*json.Root().Member("cost")), R"("a \"quoted\" } string")");
    EXPECT_EQ(json.Source(*json.Root().Member("f")), "-1.5e3");
    EXPECT_EQ(json.Root().Member("n")->kind, JsonText::Node::Kind::Literal);
    // With no edits made, the result is the input itself.
    EXPECT_EQ(json.Result(), json.Text());
}

TEST(JsonTextTest, CommentsEndWhereTheJsonReaderEndsThem) {
    // A line comment ends at a newline, a carriage return or a NUL byte; a byte-order mark
    // may open the text.
    const std::pair<std::string, std::string> cases[] = {
        {"{//\n\"a\": 1}", "1"},       {"{//\r\"a\": 2}", "2"},
        {"{// one\r\n\"a\": 3}", "3"}, {"\xEF\xBB\xBF{\"a\": 4}", "4"},
        {"{/* \r\n */\"a\": 5}", "5"},
    };
    // Every text has a single member "a" with a different number, so a comment that swallowed too
    // much would hide the key.
    for (const auto& [text, value] : cases) {
        const JsonText json(text);
        ASSERT_NE(json.Root().Member("a"), nullptr) << text;
        EXPECT_EQ(json.Source(*json.Root().Member("a")), value);
    }
    // The explicit lengths, 11 here and 13 below, carry the NUL into the string; without them the
    // text would stop there.
    EXPECT_THROW(JsonText(std::string("{//\0\"a\": 1}", 11)), std::runtime_error);
    EXPECT_THROW(JsonText(std::string("{/*\0*/\"a\": 1}", 13)), std::runtime_error);
}

TEST(JsonTextTest, NestingBeyondTheContentLimitIsRefusedBeforeItIsWalked) {
    const int limit = platform::AssetLibrary::kMaxJsonDepth;
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    // Exactly the limit is still accepted; one level more is not.
    EXPECT_NO_THROW(JsonText(nested(limit)));
    try {
        JsonText json(nested(50'000));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        // Each bracket takes one column, so the error points at the first one too deep, column
        // limit + 1, and not at the end of the 50,000.
        EXPECT_EQ(std::string(error.what()), "1:" + std::to_string(limit + 1) +
                                                 ": arrays and objects nest deeper than " +
                                                 std::to_string(limit) + " levels");
    }
}

TEST(JsonTextTest, TextThatIsNotJsonNamesLineAndColumn) {
    try {
        JsonText json("{\n  \"a\": [1, 2\n}");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        // The array is still open when the brace appears as the first character of the third line.
        // Lines and columns both count from 1.
        EXPECT_THAT(error.what(), ::testing::StartsWith("3:1:"));
    }
}

}  // namespace
