// The default analytics sink: one JSON object per line, appended, with the time in UTC; a file
// that cannot be opened or written costs the events, never the game.
#include "platform/analytics/json_lines_analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "framework/framework_fixture.h"
#include "temp_folder.h"

namespace {

using platform::JsonLinesAnalytics;

// Runs the sink against real files in a temporary folder and reads back what reached the disk.
// `Lines` splits that text at newlines, and the newline that ends the last line adds no empty
// entry, so the number of lines is the number of events written. The failure tests put an obstacle
// at the path and watch the captured log and `Failing()`. There the log capture stands before the
// sink, so a report made while constructing it is counted too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(JsonLinesAnalyticsTest, AppendsOneObjectPerEventAcrossRuns) {
    TempFolder folder;
    const auto file = folder / "analytics.jsonl";
    // Taken before the first event, so each stamp must be equal or later. Fixed-width ISO text
    // sorts like the times it stands for, and a stamp with milliseconds compares greater than its
    // own first 19 characters.
    const auto before = std::chrono::system_clock::now();
    {
        // This sink is gone at the end of the block, so the next one opens a file that already
        // holds two lines.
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
    // `regex_match` needs the whole text to fit, so an offset such as +01:00 or a missing fraction
    // fails.
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // `ordered_json` keeps the keys as written. Plain `json` sorts them and would put "event"
        // first whatever the file said.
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
    // A default time point is the epoch; its zero fraction is still written as three digits.
    EXPECT_EQ(JsonLinesAnalytics::FormatTime(system_clock::time_point{}),
              "1970-01-01T00:00:00.000Z");
}

TEST(JsonLinesAnalyticsTest, AFileThatCannotBeWrittenIsLoggedOnceAndTheEventsAreDropped) {
    TempFolder folder;
    struct Case {
        std::string label;
        // A function, so that the obstacle is made when its case runs and not while the table is
        // built.
        std::function<std::filesystem::path()> make;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a folder in its place",
         [&] {
             std::filesystem::create_directories(folder / "folder" / "analytics.jsonl");
             return folder / "folder" / "analytics.jsonl";
         },
         "cannot open the analytics file " + (folder / "folder" / "analytics.jsonl").string() +
             " (it is a folder)"},
        {"a missing folder", [&] { return folder / "missing" / "analytics.jsonl"; },
         "cannot open the analytics file " + (folder / "missing" / "analytics.jsonl").string() +
             " (No such file or directory)"},
        {"a full disk",
         [&] {
             std::filesystem::create_directories(folder / "full");
             // `/dev/full` can be opened but refuses each write for lack of space, so this case
             // gets past opening and must report the write instead.
             std::filesystem::create_symlink("/dev/full", folder / "full" / "analytics.jsonl");
             return folder / "full" / "analytics.jsonl";
         },
         "cannot write to the analytics file " + (folder / "full" / "analytics.jsonl").string() +
             " (No space left on device)"},
    };
    for (const Case& c : cases) {
        framework_test::LogCapture log;
        const std::filesystem::path file = c.make();
        // The optional lets the construction sit inside the no-throw check while the sink stays
        // usable after it.
        std::optional<JsonLinesAnalytics> sink;
        ASSERT_NO_THROW(sink.emplace(file)) << c.label;
        // Three lost events against one expected log line show that the failure is not reported
        // per event.
        for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(sink->DesignEvent("first_game_launch"));
        EXPECT_TRUE(sink->Failing()) << c.label;
        ASSERT_EQ(log.Lines().size(), 1u) << c.label;
        EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("error: " + c.reason)) << c.label;
    }
}

TEST(JsonLinesAnalyticsTest, AFileThatCanBeWrittenAgainGetsTheNextEvents) {
    framework_test::LogCapture log;
    TempFolder folder;
    const auto file = folder / "analytics.jsonl";
    // A folder with the file's name makes the first event fail; being empty, it can be removed by
    // a plain `remove` later.
    std::filesystem::create_directories(file);
    JsonLinesAnalytics sink(file);
    sink.DesignEvent("lost");
    std::filesystem::remove(file);
    // The same sink gets this event, so it must try the path again after a failure.
    sink.DesignEvent("kept");
    EXPECT_FALSE(sink.Failing());
    const auto lines = Lines(folder.Read("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "kept");
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
