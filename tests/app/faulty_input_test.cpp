// The commands on the files and values that once crashed them or were read wrong: each now ends
// with the one line that says what and where, or does the right thing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "app/cli.h"
#include "temp_folder.h"

namespace {

/// `text` nested in `depth` arrays.
std::string Nested(int depth, const std::string& text = "0") {
    // Nested(3) is "[[[0]]]". The length is twice the depth plus the text, so Nested(50'000) has
    // 100001 bytes.
    return std::string(static_cast<std::size_t>(depth), '[') + text +
           std::string(static_cast<std::size_t>(depth), ']');
}

// What one run inside this process gave: the value RunCommandLine returned and what went to each
// of the two streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

/// Runs `prospector` with `arguments`, its output streams captured.
Outcome RunProspector(std::vector<std::string> arguments) {
    // The program's name takes the first place, as in a real argument list. It has to be inserted
    // before the pointers are collected, since inserting moves the strings.
    arguments.insert(arguments.begin(), "prospector");
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the call
    // is over.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    std::ostringstream out;
    std::ostringstream err;
    // Redirects the C++ streams only; text written through C stdio or by a child process would not
    // be captured.
    std::streambuf* const coutBefore = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const cerrBefore = std::cerr.rdbuf(err.rdbuf());
    // Runs in the test's own process, so a crash on one of these inputs ends the whole test
    // program and cannot pass for an ordinary error status.
    const int status = app::RunCommandLine(static_cast<int>(argv.size()), argv.data());
    // The old buffers must be put back before this function returns: the string streams are
    // destroyed then, and later output would go to freed memory.
    std::cout.rdbuf(coutBefore);
    std::cerr.rdbuf(cerrBefore);
    return {status, out.str(), err.str()};
}

TEST(FaultyInput, EachFileOrValueGetsItsLine) {
    TempFolder folder;
    const std::string content = (folder / "content").string();
    const std::string data = (folder / "data").string();
    const auto file = [&](const std::string& path) { return content + "/" + path; };
    const auto regen = [&](const std::string& path) {
        return std::vector<std::string>{"assets", "regen", file(path)};
    };
    // Kept as a named value because the loop below compares a case's command with it to tell the
    // checking cases from the rest.
    const std::vector<std::string> check = {"assets", "check", content};
    const auto play = [&](const std::string& scene) {
        return std::vector<std::string>{"play", "--headless", "--frames", "2",          "--scene",
                                        scene,  "--content",  content,    "--data-dir", data};
    };
    const auto saveSet = [&](const std::string& assignment) {
        return std::vector<std::string>{"save", "set", assignment, "--data-dir", data};
    };
    // The text before the arrays is 12 characters long, and the outer object is already level 1.
    // The 256th bracket is thus level 257 and stands in column 12 + 256 = 268, the column in the
    // expected line. Without the object, as in config/deep.json, level 257 is reached in column
    // 257.
    const std::string deepScene = "{\"objects\": " + Nested(50'000) + "}";

    // A case writes at most one file and runs one command. An empty `path` means that the faulty
    // value is in the command itself and no file is written.
    struct Case {
        const char* what;
        /// The file written under the content folder, and its text.
        std::string path;
        // Held as a std::string because one text contains a NUL byte. That case passes its length,
        // 53, explicitly; built from the literal alone, the string would end at the NUL, after 3
        // characters.
        std::string text;
        std::vector<std::string> command;
        int status;
        /// A line printed on either stream.
        std::string line;
    };
    // The integers sit just past a limit: 2147483648 is one more than 32 signed bits hold.
    // 18446744073709551615 is the largest unsigned 64-bit value; taken as signed it would turn
    // into -1, which fits an int and would be stored unnoticed. In the last case the sizes are
    // 100001 bytes for the value and 6 more, 100007, with `money=` before it.
    const Case cases[] = {
        {"a line comment ended by a carriage return, as the JSON reader ends it", "config/cr.json",
         "{//\r\"fields\":{\"values\":[{}]},\n\"type\":\"UpgradeConfig\"}", regen("config/cr.json"),
         0, file("config/cr.json") + ": unchanged"},
        {"the same before a world's gate prices", "config/cr_zone.json",
         "{//\r\"fields\":{\"autoInject\":true,\"baseCost\":4,\"costs\":[0,0]},\n"
         "\"type\":\"ZoneUnlockConfig\"}",
         regen("config/cr_zone.json"), 0,
         file("config/cr_zone.json") + ": rewritten: costs[1] 0 -> 4;"},
        {"a line comment ended by a NUL byte", "config/nul.json",
         std::string("{//\0\"fields\":{\"values\":[{}]},\n\"type\":\"UpgradeConfig\"}", 53),
         regen("config/nul.json"), 1,
         file("config/nul.json") + ":1:4: a NUL byte; content files are text"},
        {"a number beyond the range of a double, checked", "config/huge.json",
         "{\"type\": \"UpgradeConfig\",\n \"fields\": {\"baseCost\": 6e736}}", check, 1,
         "config/huge.json:2:25: the number 6e736 is beyond the range of a double"},
        {"a number beyond the range of a double, played", "scenes/far.json",
         R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", play("scenes/far.json"), 1,
         "prospector play: scenes/far.json:1:41: the number 1e400 is beyond the range of a "
         "double"},
        {"an enumeration value without a member", "scenes/text.json",
         R"({"objects": [{"name": "Label", "components": [{"type": "Text", "fields": {"fontStyle": 1000}}]}]})",
         play("scenes/text.json"), 1,
         "prospector play: scenes/text.json: object \"Label\", component Text, field "
         "\"fontStyle\": 1000 is not the number of a member of the enumeration (members: "
         "Regular 0, Bold 1)"},
        {"money beyond what the record holds", "", "", saveSet("money=2147483648"), 1,
         "error: \"money=2147483648\": integer 2147483648 is outside the 32-bit range, "
         "-2147483648 to 2147483647 (money is int); nothing was stored"},
        {"an integer above the signed 64-bit range, stored", "", "",
         saveSet("money=18446744073709551615"), 1,
         "error: \"money=18446744073709551615\": integer 18446744073709551615 is outside the "
         "32-bit range, -2147483648 to 2147483647 (money is int); nothing was stored"},
        {"an integer above the signed 64-bit range, authored", "config/cost.json",
         R"({"type": "UpgradeConfig", "fields": {"values": [{}, {"cost": 18446744073709551615}]}})",
         check, 1,
         "config/cost.json: UpgradeConfig, field \"values\": [1]: cost: integer "
         "18446744073709551615 is outside the 32-bit range, -2147483648 to 2147483647"},
        {"a frame time that is not a number",
         "",
         "",
         {"play", "--headless", "--dt", "nan", "--data-dir", data},
         105,
         "--dt: \"nan\" is not a number from 0.0001 to 1"},
        {"a stop time that is not a number",
         "",
         "",
         {"play", "--headless", "--seconds", "nan", "--data-dir", data},
         105,
         "--seconds: \"nan\" is not a positive number"},
        {"a scene of 50,000 nested arrays", "scenes/deep.json", deepScene, play("scenes/deep.json"),
         1,
         "prospector play: scenes/deep.json:1:268: arrays and objects nest deeper than 256 "
         "levels"},
        {"an asset of 50,000 nested arrays", "config/deep.json", Nested(50'000),
         regen("config/deep.json"), 1,
         file("config/deep.json") + ":1:257: arrays and objects nest deeper than 256 levels"},
        {"a value of 50,000 nested arrays", "", "", saveSet("money=" + Nested(50'000)), 1,
         // Quoted values are cut to an excerpt with their size.
         "error: \"" + ("money=" + Nested(50'000)).substr(0, 40) + "...\" (" +
             std::to_string(Nested(50'000).size() + 6) + " bytes): \"" +
             Nested(50'000).substr(0, 40) + "...\" (" + std::to_string(Nested(50'000).size()) +
             " bytes) is not a value (1:257: arrays and objects nest deeper than 256 levels) "
             "(money is int); nothing was stored"},
    };
    for (const Case& c : cases) {
        // Removes the file of the case before, since `assets check` looks at the whole content
        // folder and would report that one too.
        std::filesystem::remove_all(content);
        if (!c.path.empty()) folder.Write("content/" + c.path, c.text);
        const Outcome outcome = RunProspector(c.command);
        EXPECT_EQ(outcome.status, c.status) << c.what << "\n" << outcome.err;
        // A case does not say which stream its line belongs to, so both are searched together.
        const std::string printed = outcome.out + outcome.err;
        std::vector<std::string> lines;
        std::istringstream in(printed);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // One printed line must equal the expected text completely; a line that merely contains it
        // does not count. Other lines may stand around it.
        EXPECT_THAT(lines, ::testing::Contains(c.line)) << c.what << "\n" << printed;
        // `assets check` reports on its output and ends with a summary; the others refuse in
        // one line.
        if (c.command != check && c.status == 1) {
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << c.what;
        }
    }
}

}  // namespace
