// Editing single values of a JSON text while every other byte stays.
#include "app/json_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using app::JsonText;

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
    EXPECT_EQ(json.Source(*json.Root().Member("cost")), R"("a \"quoted\" } string")");
    EXPECT_EQ(json.Source(*json.Root().Member("f")), "-1.5e3");
    EXPECT_EQ(json.Root().Member("n")->kind, JsonText::Node::Kind::Literal);
    EXPECT_EQ(json.Result(), json.Text());
}

TEST(JsonTextTest, TextThatIsNotJsonNamesLineAndColumn) {
    try {
        JsonText json("{\n  \"a\": [1, 2\n}");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("3:1:"));
    }
}

}  // namespace
