// Scripted and recorded input: the line format with its refusals, timing by game time, and a
// headless replay of a recorded session giving the same stored record.
#include "app/input_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_session.h"
#include "framework/installers/player_data_installer.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

// The cases below rest on this size: an x of 1280 equals the width and is refused, while a y of
// 600 fits within the height of 720.
const platform::ScreenSize kScreen{1280, 720};

// The temporary stream closes at the end of its statement, so the text is on disk before the path
// is returned. An existing file is overwritten, which lets a loop reuse one name.
std::filesystem::path WriteFile(const TempFolder& folder, const std::string& name,
                                const std::string& text) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path) << text;
    return path;
}

// Reads through the stream buffer, so newlines and spaces arrive unchanged. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The two key lines share the time 2.0, so equal times are allowed and keep their order. The blank
// line yields no event: six lines give five events.
TEST(InputScriptTest, LinesReadAndWriteBackTheSame) {
    TempFolder folder;
    const std::string script =
        "{\"t\":1.5,\"pointer\":\"down\",\"x\":640,\"y\":600}\n"
        "{\"t\":1.6,\"pointer\":\"move\",\"x\":640,\"y\":420}\n"
        "\n"
        "{\"t\":2.0,\"key\":\"w\",\"down\":true}\n"
        "{\"t\":2.0,\"key\":\"left shift\",\"down\":false}\n"
        "{\"t\":40.0,\"pointer\":\"up\"}\n";
    const auto events = app::ReadInputScript(WriteFile(folder, "a.jsonl", script), kScreen);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].event.type, SDL_MOUSEBUTTONDOWN);
    // The event carries the script's own y, with no flip of the axis.
    EXPECT_EQ(events[0].event.button.y, 600);
    EXPECT_EQ(events[2].event.key.keysym.scancode, SDL_SCANCODE_W);
    std::string written;
    for (const auto& input : events)
        written += *app::InputScriptLine(input.time, input.event, kScreen) + "\n";
    std::string expected = script;
    // Nothing is written for the blank line, so one newline of the pair is dropped from the
    // expected text.
    expected.erase(expected.find("\n\n"), 1);
    EXPECT_EQ(written, expected);
}

// Each message is compared from its beginning only, so a case may give just the opening words, as
// the second "needs one of" does.
TEST(InputScriptTest, BadLinesAreNamedWithFileAndLine) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"{\"t\":1,", "not JSON"},
        {"[1, 2]", "not an object"},
        {"{\"pointer\":\"up\"}", "\"t\" is missing"},
        {"{\"t\":\"soon\",\"pointer\":\"up\"}", "\"t\" is not a number"},
        {"{\"t\":-1,\"pointer\":\"up\"}", "\"t\" is negative"},
        {"{\"t\":0.5,\"pointer\":\"up\"}", "\"t\" 0.5 is before the line above"},
        {"{\"t\":2}", "needs one of \"pointer\" or \"key\""},
        {"{\"t\":2,\"pointer\":\"up\",\"key\":\"w\"}", "needs one of"},
        {"{\"t\":2,\"pointer\":\"tap\",\"x\":1,\"y\":1}",
         "\"pointer\" \"tap\" is not \"down\", \"move\" or \"up\""},
        {"{\"t\":2,\"pointer\":\"down\",\"x\":1}", "\"y\" is missing"},
        {"{\"t\":2,\"pointer\":\"down\",\"x\":1280,\"y\":1}", "\"x\" 1280 is off the screen"},
        {"{\"t\":2,\"pointer\":\"move\",\"x\":1,\"y\":-3}", "\"y\" -3 is off the screen"},
        {"{\"t\":2,\"pointer\":\"up\",\"x\":1}", "unknown member \"x\""},
        {"{\"t\":2,\"key\":\"nokey\",\"down\":true}", "\"key\" \"nokey\" is not a key name"},
        {"{\"t\":2,\"key\":\"w\"}", "\"down\" must be true or false"},
        {"{\"t\":2,\"key\":\"w\",\"down\":1}", "\"down\" must be true or false"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A good line at time 1 comes first. It makes the bad line number 2, and it gives the 0.5
        // case an earlier time to fall behind.
        const auto file = WriteFile(folder, "bad.jsonl",
                                    "{\"t\":1,\"pointer\":\"up\"}\n" + std::string(c.line) + "\n");
        try {
            app::ReadInputScript(file, kScreen);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const app::InputScriptError& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find("bad.jsonl"), std::string::npos) << what;
            EXPECT_NE(what.find("line 2: " + std::string(c.message)), std::string::npos) << what;
        }
    }
    // A file that is not there is reported with the same error type as a bad line.
    EXPECT_THROW(app::ReadInputScript(folder / "missing.jsonl", kScreen), app::InputScriptError);
}

// The test never calls the player to feed an event: running the engine's frames is enough. The
// callback notes the game time and type of each event as it arrives.
TEST(InputScriptTest, EventsApplyOnTheFirstFrameAtOrAfterTheirTime) {
    platform::Engine engine;
    std::vector<std::pair<float, Uint32>> fed;
    std::vector<app::ScriptedInput> events(3);
    events[0] = {0.0, {}};
    events[0].event.type = SDL_MOUSEBUTTONDOWN;
    events[1] = {0.3, {}};
    events[1].event.type = SDL_MOUSEMOTION;
    events[2] = {0.3, {}};
    events[2].event.type = SDL_MOUSEBUTTONUP;
    app::InputScriptPlayer player(engine, events, [&](const SDL_Event& event) {
        fed.emplace_back(engine.GetTime().time, event.type);
    });
    // The frames end at about 0.1, 0.2, 0.3 and 0.4, so the fourth would show an event that came
    // one frame late.
    for (int frame = 0; frame < 4; ++frame) engine.RunFrame(0.1f);
    ASSERT_EQ(fed.size(), 3u);
    // The event at time 0 arrives when the clock already reads 0.1, because the frame advances
    // time before the player feeds it.
    EXPECT_FLOAT_EQ(fed[0].first, 0.1f);
    // 0.1 summed three times falls a rounding short of 0.3; that frame is the one meant.
    EXPECT_NEAR(fed[1].first, 0.3f, 1e-5f);
    // Both events at 0.3 go out in the same frame, and the release stays behind the move. The
    // tolerance is far smaller than a frame, so arriving at 0.4 would fail.
    EXPECT_NEAR(fed[2].first, 0.3f, 1e-5f);
    EXPECT_EQ(fed[2].second, static_cast<Uint32>(SDL_MOUSEBUTTONUP));
    EXPECT_TRUE(player.Done());
}

/// Plays the real game headless on a fresh data folder and returns the stored record's text.
std::string PlayStored(const std::filesystem::path& script, const std::string& record = "") {
    // A new folder for each call keeps the replay from starting on the record that the first run
    // stored.
    TempFolder data;
    app::PlayOptions options;
    options.headless = true;
    // Both runs use this same step, so the recorded times meet the same sequence of frame times on
    // replay.
    options.dt = 1.0 / 30.0;
    // Long enough for the last scripted event, at 4.5, to be played before the run ends.
    options.seconds = 6.0;
    options.dataDir = data.Path().string();
    options.contentDir = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
    options.inputScript = script.string();
    options.inputRecord = record;
    std::ostringstream out;
    {
        // The inner scope destroys the session before its database file is opened again below.
        app::GameSession session(options, out);
        EXPECT_EQ(session.Run(), 0);
    }
    platform::SqliteKeyValueStore store(data / "storage.sqlite3");
    return store.Get(Vennor::PlayerDataInstaller::saveKey);
}

// Plays the script once while recording it, then plays the recording in place of the script. The
// final records are compared as whole text, so a difference in any stored value fails the test.
TEST(InputScriptTest, ARecordedSessionReplaysToTheSameStoredRecord) {
    TempFolder folder;
    // Steer with the floating joystick and the keys, then let go.
    const auto script = WriteFile(folder, "walk.jsonl",
                                  "{\"t\":0.5,\"pointer\":\"down\",\"x\":640,\"y\":600}\n"
                                  "{\"t\":0.6,\"pointer\":\"move\",\"x\":640,\"y\":420}\n"
                                  "{\"t\":2.5,\"pointer\":\"up\"}\n"
                                  "{\"t\":3,\"key\":\"d\",\"down\":true}\n"
                                  "{\"t\":4.5,\"key\":\"d\",\"down\":false}\n");
    const auto record = folder / "record.jsonl";
    const std::string played = PlayStored(script, record.string());
    const std::string recordText = ReadFile(record);
    // One line for each of the five scripted events: nothing is lost, doubled or added by the
    // recording.
    EXPECT_EQ(std::count(recordText.begin(), recordText.end(), '\n'), 5) << recordText;
    EXPECT_EQ(PlayStored(record), played);
}

}  // namespace
