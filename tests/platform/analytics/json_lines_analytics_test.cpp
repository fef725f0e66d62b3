// The default analytics sink: one JSON object per line, appended, with the time in UTC.
#include "platform/analytics/json_lines_analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "temp_folder.h"

namespace {

using platform::JsonLinesAnalytics;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(JsonLinesAnalyticsTest, AppendsOneObjectPerEventAcrossRuns) {
    TempFolder folder;
    const auto file = folder / "analytics.jsonl";
    const auto before = std::chrono::system_clock::now();
    {
        JsonLinesAnalytics sink(file);
        sink.DesignEvent("first_game_launch");
        sink.DesignEvent("upgrade_scanner_lvl2");
    }
    // A second run appends rather than starting the file again; names are escaped.
    JsonLinesAnalytics(file).DesignEvent("odd \"name\"\\");
    const auto lines = Lines(folder.Read("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> names = {"first_game_launch", "upgrade_scanner_lvl2",
                                            "odd \"name\"\\"};
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto object = nlohmann::ordered_json::parse(lines[i]);
        ASSERT_EQ(object.size(), 2u) << lines[i];
        EXPECT_EQ(object.begin().key(), "event");
        EXPECT_EQ(object["event"], names[i]);
        const std::string time = object["time"];
        EXPECT_TRUE(std::regex_match(time, iso)) << time;
        // Stamped now, to the second (the text has millisecond precision, so compare by text).
        EXPECT_GE(time, JsonLinesAnalytics::FormatTime(before).substr(0, 19));
    }
}

TEST(JsonLinesAnalyticsTest, FormatsTimeInUtcWithMilliseconds) {
    using namespace std::chrono;
    // 2024-02-29T23:59:58.007Z: a leap day, a zero-padded fraction.
    const system_clock::time_point time =
        sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{58} + milliseconds{7};
    EXPECT_EQ(JsonLinesAnalytics::FormatTime(time), "2024-02-29T23:59:58.007Z");
    EXPECT_EQ(JsonLinesAnalytics::FormatTime(system_clock::time_point{}),
              "1970-01-01T00:00:00.000Z");
}

TEST(JsonLinesAnalyticsTest, AFileThatCannotBeOpenedIsAnErrorNamingIt) {
    TempFolder folder;
    const auto file = folder / "missing-folder" / "analytics.jsonl";
    try {
        JsonLinesAnalytics sink(file);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(file.string()));
    }
}

}  // namespace
