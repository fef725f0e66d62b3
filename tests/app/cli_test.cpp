// The built `prospector` binary against a temporary data folder: the save and assets commands
// end to end, with their exit statuses; the data folder under faults (a read-only or locked
// store, a second game, an unopenable store, a broken analytics file); and the one line each bad
// command line gets. The binary is found next to the test binary, or where PROSPECTOR_BIN says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/data_dir_lock.h"
#include "child_process.h"
#include "data/player_data.h"
#include "framework/save/save_extension.h"
#include "platform/core/printable_text.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// The variable is tried first, and what it names is returned as it stands. Otherwise the link
// /proc/self/exe gives the path of the running test binary, so the lookup does not depend on the
// working directory.
std::filesystem::path Binary() {
    if (const char* given = std::getenv("PROSPECTOR_BIN")) return given;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "prospector";
}

// What one run of the binary gave. The status stays -1 when the command could not be started or
// its shell did not exit normally; real exit statuses run from 0 to 255, so -1 cannot be mistaken
// for one.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

/// The first line of `text`, without its line break.
std::string FirstLine(const std::string& text) {
    // Without a line break `find` gives npos, and substr then returns the whole text; an empty
    // text gives an empty line.
    return text.substr(0, text.find('\n'));
}

// Counts line breaks, not pieces of text: "a\nb" gives 1. A message of exactly one finished line
// therefore counts 1, and one without its final break counts 0.
long LineCount(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

/// What to put before the binary so that it runs as a user to whom read-only means read-only.
std::string Unprivileged() {
    // Root passes over permission bits, so under root a read-only file would still be written and
    // the read-only cases would prove nothing. The prefix switches to another user and drops the
    // extra groups; for an ordinary user the empty string leaves the command unchanged.
    return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

/// Runs the binary with `arguments` (already quoted for the shell) and `environment` before it.
Result RunBinary(const std::string& arguments, const TempFolder& temp,
                 const std::string& environment = "") {
    // Standard error goes to a file because popen gives only one stream. Each run overwrites the
    // file, so it holds the last run only. The shell opens it before a setpriv prefix changes the
    // user, so the unprivileged runs can still write to it.
    const auto errFile = temp / "stderr.txt";
    // `environment` stays unquoted so that the shell reads it either as NAME=value assignments or
    // as a command that starts the binary, such as env or setpriv. The paths stand in single
    // quotes and so must not contain one.
    const std::string command =
        environment + " '" + Binary().string() + "' " + arguments + " 2>'" + errFile.string() + "'";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    // Reads until the stream ends, before pclose: a child that prints more than the pipe holds
    // would otherwise block or be cut off. Appending by count keeps NUL bytes and a partly filled
    // last buffer right.
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        result.out.append(buffer.data(), n);
    // pclose returns a wait status, not an exit status. WEXITSTATUS means something only for a
    // normal exit, hence the test before it.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = temp.Read("stderr.txt");
    return result;
}

// Gives each test its own temporary folder and runs the binary on a data folder inside it. The
// fixture does not create that data folder, so a test that needs an existing one runs a command
// first or makes it itself.
class CliTest : public ::testing::Test {
protected:
    // Must stay declared before the two paths below: members are initialised in declaration order,
    // and both initialisers read `temp`.
    TempFolder temp;
    std::string dataDir = (temp / "data").string();
    std::filesystem::path storeFile = temp / "data" / "storage.sqlite3";

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing binary gives
        // this one hint instead of a series of failed statuses.
        ASSERT_TRUE(std::filesystem::exists(Binary()))
            << "build the prospector target first (or set PROSPECTOR_BIN): " << Binary();
    }
    // `arguments` starts with the subcommand, and the data folder is added after it: "set money=5"
    // runs as `save set money=5 --data-dir '...'`. Tests that look at how the folder is chosen
    // must call RunBinary directly.
    Result Save(const std::string& arguments, const std::string& environment = "") {
        return RunBinary("save " + arguments + " --data-dir '" + dataDir + "'", temp, environment);
    }
    // Callers pass a limit such as --frames 5 or --seconds 1, because RunBinary returns only once
    // the process has closed its output.
    Result Play(const std::string& arguments, const std::string& environment = "") {
        return RunBinary("play --headless " + arguments + " --data-dir '" + dataDir + "'", temp,
                         environment);
    }
};

// Goes from no record, through a change, to a stored record, each step in a new process, so the
// values can only have travelled through the data folder.
TEST_F(CliTest, SetThenShowThroughTheDatabaseInTheDataFolder) {
    const Result first = Save("show --json");
    EXPECT_EQ(first.status, 0) << first.err;
    // The ten members are the ones named in the error for an unknown member in
    // ABadCommandLineGetsOneLineOnStandardError; adding a member to the record changes both tests.
    // The note on the missing record goes to standard error, which leaves this output parseable as
    // JSON.
    EXPECT_EQ(nlohmann::json::parse(first.out).size(), 10u);
    EXPECT_THAT(first.err, HasSubstr("No stored record"));

    EXPECT_EQ(Save("set money=120 storageLevel=2").status, 0);
    const Result shown = Save("show --json");
    EXPECT_EQ(shown.status, 0);
    const auto object = nlohmann::json::parse(shown.out);
    EXPECT_EQ(object["money"], 120);
    EXPECT_EQ(object["storageLevel"], 2);
    // The empty error stream shows that the record was found this time: the note from the first
    // run is gone.
    EXPECT_TRUE(shown.err.empty()) << shown.err;

    // The stored text is what the game writes: the same code reads it back.
    platform::SqliteKeyValueStore store(temp / "data" / "storage.sqlite3");
    EXPECT_EQ(Vennor::SaveExtension::Decode<Vennor::PlayerData>(store.Get("saveKey"))->money, 120);
}

TEST_F(CliTest, BadRequestsAndDamagedRecordsExitNonZeroAndChangeNothing) {
    ASSERT_EQ(Save("set money=5").status, 0);
    // "5x" begins with a valid number, so this also shows that a value is not read up to its first
    // bad character and then stored as 5.
    const Result bad = Save("set money=5x");
    EXPECT_NE(bad.status, 0);
    EXPECT_THAT(bad.err, HasSubstr("money=5x"));
    EXPECT_EQ(nlohmann::json::parse(Save("show --json").out)["money"], 5);

    {
        // The inner scope ends this store object before the binary works on the same file.
        platform::SqliteKeyValueStore store(temp / "data" / "storage.sqlite3");
        store.Set("saveKey", "damaged!");
    }
    // `set` has to refuse like `show`: it changes one member of an existing record, and writing a
    // new record over text it cannot decode would lose that text.
    for (const char* command : {"show", "show --json", "set money=1"}) {
        const Result result = Save(command);
        EXPECT_NE(result.status, 0) << command;
        EXPECT_TRUE(result.out.empty()) << command;
        EXPECT_THAT(result.err, HasSubstr("damaged")) << command;
        // Exactly one line break: the damaged record is reported once, in a single finished line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // Only `reset` gets past the damage. The record's key is then free for a new game, while the
    // unreadable text is kept under a second key.
    const Result reset = Save("reset");
    EXPECT_EQ(reset.status, 0);
    platform::SqliteKeyValueStore store(temp / "data" / "storage.sqlite3");
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_EQ(store.Get("saveKey.damaged"), "damaged!");
}

TEST_F(CliTest, TheDataFolderComesFromTheEnvironmentWithoutTheOption) {
    // `env -u` removes a PROSPECTOR_DATA_DIR inherited from whoever runs the tests; it would win
    // over XDG_DATA_HOME and send the save to another folder.
    const std::string env =
        "env -u PROSPECTOR_DATA_DIR XDG_DATA_HOME='" + (temp / "xdg").string() + "'";
    EXPECT_EQ(RunBinary("save set money=9", temp, env).status, 0);
    EXPECT_TRUE(std::filesystem::exists(temp / "xdg" / "rad-prospector" / "storage.sqlite3"));
    // This variable names the data folder itself, so the store lies directly in it, while under
    // XDG_DATA_HOME a folder of the game's own comes in between.
    const std::string named = "PROSPECTOR_DATA_DIR='" + (temp / "named").string() + "'";
    EXPECT_EQ(RunBinary("save set money=3", temp, named).status, 0);
    EXPECT_TRUE(std::filesystem::exists(temp / "named" / "storage.sqlite3"));
    // A folder that cannot be made: one clear line.
    temp.Write("file", "in the way");
    // A regular file stands where a parent folder is needed, so creation fails for root as well,
    // and no permission bits have to be set up.
    const Result blocked =
        RunBinary("save show --data-dir '" + (temp / "file" / "data").string() + "'", temp);
    EXPECT_EQ(blocked.status, 1);
    EXPECT_THAT(blocked.err, HasSubstr("cannot create the data folder"));
}

TEST_F(CliTest, AssetsCheckPassesOnTheAuthoredContentAndFailsOnBrokenContent) {
    // Runs on the content in the source tree, so a mistake in an authored file fails this test
    // too; the report is printed with the failure.
    const Result good =
        RunBinary("assets check '" + std::string(PROSPECTOR_SOURCE_DIR) + "/content'", temp);
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_THAT(good.out, HasSubstr("no problems"));
    temp.Write("content/config/bad.json",
               "{\"type\": \"UpgradeConfig\", \"fields\": {\"values\": []}}");
    // An empty `values` list is the problem here. It is reported on standard output, with the
    // file's path relative to the content folder and the field's name.
    const Result bad = RunBinary("assets check '" + (temp / "content").string() + "'", temp);
    EXPECT_EQ(bad.status, 1);
    EXPECT_THAT(bad.out, HasSubstr("config/bad.json: values:"));
}

TEST_F(CliTest, HelpAndVersionStillWork) {
    const Result help = RunBinary("--help", temp);
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("save"));
    EXPECT_THAT(help.out, HasSubstr("assets"));
    EXPECT_EQ(RunBinary("--version", temp).status, 0);
    EXPECT_NE(RunBinary("save", temp).status, 0);  // a command is required
}

TEST_F(CliTest, ABadCommandLineGetsOneLineOnStandardError) {
    const std::string content = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
    // popen hands the whole command to the shell as one argument, and Linux limits a single
    // argument to 128 KiB. 100,000 bytes stay below that; much longer values have to come from a
    // file, as in AHugeValueInASceneGivesAShortLine.
    const std::string longValue(100'000, '7');
    const std::string longWord(100'000, 'x');
    // `arguments` is shell text, so a case can use quotes or printf to produce control bytes.
    // `line` is the whole expected first line, so a change of wording in the program has to be
    // made here too.
    struct Case {
        std::string arguments;
        std::string line;
    };
    // Excerpts here are 40 bytes long. For `money=` followed by the long word, the 6 bytes of the
    // name leave 34 of the word, and the size counts both: 6 + 100000 = 100006. The value quoted
    // on its own shows 40 of its 100000 bytes. The octal \033 given to printf is the escape byte,
    // which is printed as \x1B.
    const std::vector<Case> cases = {
        // Numbers that are not finite never pass, and bounds read as a person writes them.
        {"play --headless --dt nan", "--dt: \"nan\" is not a number from 0.0001 to 1"},
        {"play --headless --dt inf", "--dt: \"inf\" is not a number from 0.0001 to 1"},
        {"play --headless --dt 5", "--dt: \"5\" is not a number from 0.0001 to 1"},
        {"play --headless --seconds nan", "--seconds: \"nan\" is not a positive number"},
        {"play --headless --seconds -inf", "--seconds: \"-inf\" is not a positive number"},
        {"play --headless --seconds -1", "--seconds: \"-1\" is not a positive number"},
        {"play --headless --stats-every 0", "--stats-every: \"0\" is not a positive number"},
        {"play --headless --frames 0", "--frames: \"0\" is not a positive number"},
        {"play --width 10", "--width: \"10\" is not a number from 64 to 8192"},
        {"play --height nan", "--height: \"nan\" is not a number from 64 to 8192"},
        {"play --headless --dt 1e999", "--dt: \"1e999\" is not a number from 0.0001 to 1"},
        // A value is cut to a short excerpt, its control bytes escaped.
        {"play --headless --dt " + longValue, "--dt: \"" + longValue.substr(0, 40) +
                                                  "...\" (100000 bytes) is not a number from "
                                                  "0.0001 to 1"},
        {"play --headless --dt \"$(printf '1\\033[2J')\"",
         "--dt: \"1\\x1B[2J\" is not a number from 0.0001 to 1"},
        // A folder where a file is expected says so.
        {"play --headless --scene scenes --data-dir '" + dataDir + "' --content '" + content + "'",
         "prospector play: scenes: is a folder, not a file (content folder " + content + ")"},
        {"assets regen /nonexistent.json", "/nonexistent.json: cannot open the file"},
        {"assets regen '" + content + "'", content + ": is a folder, not a file"},
        {"save set 'money=" + longWord + "' --data-dir '" + dataDir + "'",
         "error: \"money=" + longWord.substr(0, 34) + "...\" (100006 bytes): \"" +
             longWord.substr(0, 40) +
             "...\" (100000 bytes) is not a value (1:1: invalid JSON: syntax error while parsing "
             "value - invalid literal; last read: 'x') (money is int); nothing was stored"},
        {"save set \"$(printf 'mon\\033ey=1')\" --data-dir '" + dataDir + "'",
         "error: \"mon\\x1Bey=1\": the record has no member \"mon\\x1Bey\" (members: "
         "tutorialCompleted, lastOpenSectionId, scannerLevel, costumeLevel, storageLevel, "
         "currentWorld, hapticEnabled, firstLaunce, money, storage); nothing was stored"},
    };
    for (const Case& c : cases) {
        const Result result = RunBinary(c.arguments, temp);
        // Some arguments are over 100,000 bytes long; the label is cut so that a failure message
        // stays readable.
        const std::string label = c.arguments.substr(0, 100);
        // Only non-zero is asked for, because the cases do not share one status: in
        // faulty_input_test.cpp a refused --dt gives 105 and a refused `save set` gives 1.
        EXPECT_NE(result.status, 0) << label;
        EXPECT_EQ(FirstLine(result.err), c.line) << label;
        EXPECT_TRUE(result.out.empty()) << label << ": " << result.out;
    }
}

TEST_F(CliTest, AHugeValueInASceneGivesAShortLine) {
    // 20 MiB are 20971520 bytes. The array around the string adds two brackets and two quotes,
    // which makes the 20971524 in the expected line; the opening bracket and quote also take 2
    // bytes of the excerpt.
    const std::string huge(20 * 1024 * 1024, 'x');
    temp.Write("content/big.json",
               "{\"objects\": [{\"name\": \"A\", \"tag\": [\"" + huge + "\"]}]}");
    const Result play =
        RunBinary("play --headless --frames 1 --scene big.json --content '" +
                      (temp / "content").string() + "' --data-dir '" + dataDir + "'",
                  temp);
    // Only the first 300 bytes are compared, so that a failure does not print megabytes. Text
    // after the expected line would still show, as long as that line is shorter than 300 bytes.
    EXPECT_EQ(play.status, 1);
    // The value as JSON writes it (`["xxx...xxx"]`), cut after its first characters.
    EXPECT_EQ(play.err.substr(0, 300),
              "prospector play: big.json: object \"A\": \"tag\": expected a string, got array "
              "[\"" +
                  huge.substr(0, platform::kExcerptBytes - 2) + "... (20971524 bytes)\n");
}

TEST_F(CliTest, AStoreThatCannotBeWrittenStopsPlayBeforeTheGameStarts) {
    // Creates the store that is copied below, and the value 7 that must still be there at the end.
    ASSERT_EQ(Save("set money=7").status, 0);
    const auto readOnly = temp / "read-only";
    const auto readOnlyFile = temp / "read-only-file";
    const auto folderInPlace = temp / "folder-in-place";
    // The copies are made before permissions are taken away and before the store is locked, so
    // each folder ends up with one fault only. Without the recursive option, copy takes the files
    // directly in the folder, which is enough here.
    std::filesystem::copy(temp / "data", readOnly);
    std::filesystem::copy(temp / "data", readOnlyFile);
    std::filesystem::create_directories(folderInPlace / "storage.sqlite3");
    using std::filesystem::perms;
    // A folder needs its execute bits for its entries to be reached. With read and execute but no
    // write, the store can be found, but nothing can be created beside it.
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    const perms listable = readable | perms::owner_exec | perms::group_exec | perms::others_exec;
    std::filesystem::permissions(readOnly, listable);
    // The folder is opened to everyone so that the other user can create files in it; what remains
    // in the way is the store file alone.
    std::filesystem::permissions(readOnlyFile, perms::all);
    std::filesystem::permissions(readOnlyFile / "storage.sqlite3", readable);
    // Another process keeps the write lock until Kill below. The check that it is held must come
    // before the runs, or the locked case could pass or fail by timing.
    auto holder = HoldWriteLock(storeFile);
    ASSERT_TRUE(holder->Held());

    struct Case {
        std::filesystem::path folder;
        std::string environment;
        std::string reason;
    };
    // Only the first two cases rest on permission bits and so need the unprivileged user. A folder
    // in the store's place and a lock stop root as well.
    const std::vector<Case> cases = {
        {readOnly, Unprivileged(), "the data folder " + readOnly.string() + " is read-only"},
        {readOnlyFile, Unprivileged(),
         "the save store " + (readOnlyFile / "storage.sqlite3").string() + " is read-only"},
        {folderInPlace, "",
         "the save store " + (folderInPlace / "storage.sqlite3").string() + " is a folder"},
        // Waited for briefly, then refused.
        {temp / "data", "",
         "the save store " + storeFile.string() + " is locked by another process"},
    };
    for (const Case& c : cases) {
        const Result play =
            RunBinary("play --headless --frames 5 --data-dir '" + c.folder.string() + "'", temp,
                      c.environment);
        EXPECT_NE(play.status, 0) << c.reason;
        // The whole error output is compared, so a second line, for instance from a game that had
        // already started, would fail here.
        EXPECT_EQ(play.err, "prospector play: " + c.reason + "\n") << c.reason;
        EXPECT_TRUE(play.out.empty()) << play.out;
        // `save set` must give the same reason as `play`, only with its own prefix.
        const Result set = RunBinary("save set money=1 --data-dir '" + c.folder.string() + "'",
                                     temp, c.environment);
        EXPECT_EQ(set.status, 1) << c.reason;
        EXPECT_EQ(set.err, "error: " + c.reason + "\n") << c.reason;
    }
    // The lock goes with its process. Reading 7 afterwards shows that none of the refused
    // commands, `set money=1` among them, changed this store.
    holder->Kill();
    EXPECT_EQ(nlohmann::json::parse(Save("show --json").out)["money"], 7);
}

TEST_F(CliTest, OneGamePerDataFolderAndNoChangesBesideIt) {
    ASSERT_EQ(Save("set money=3").status, 0);
    // A real game, headless, running until it is killed.
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    // The child replaces itself with the game without a shell in between, so the pid is the game's
    // own and the SIGKILL below reaches it. If exec fails, _exit ends the child at once; returning
    // would run the rest of the tests a second time.
    if (game == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(Binary().c_str(), "prospector", "play", "--headless", "--seconds", "100000",
                "--data-dir", dataDir.c_str(), nullptr);
        ::_exit(127);
    }
    // Taking the lock succeeds as long as the game does not hold it yet, so the loop goes on until
    // a try is refused. Each lock taken is a temporary that is gone before the sleep, which leaves
    // the game room to take it. The deadline turns a game that never starts into failed checks
    // instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (app::DataDirLock::Take(dataDir, 0ms) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);

    const Result second = Play("--frames 5");
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "prospector play: the data folder " + dataDir +
                              " is in use by another game (one game per data folder)\n");
    // Both commands that write are refused. The running game has its own copy of the record to
    // save, and the 100 must not appear before the later `set` that succeeds.
    for (const char* command : {"set money=100", "reset"}) {
        const Result change = Save(command);
        EXPECT_EQ(change.status, 1) << command;
        EXPECT_THAT(change.err, HasSubstr("the data folder " + dataDir +
                                          " is in use by a running game; quit the game first"))
            << command;
        EXPECT_EQ(LineCount(change.err), 1) << change.err;
    }
    // Looking is fine.
    EXPECT_EQ(Save("show").status, 0);

    // A killed game leaves no guard behind.
    ::kill(game, SIGKILL);
    // kill only sends the signal. Waiting for the child makes sure that the process, and its lock
    // with it, is gone before the next save; it also leaves no zombie behind.
    int status = 0;
    ::waitpid(game, &status, 0);
    EXPECT_EQ(Save("set money=100").status, 0);
    EXPECT_EQ(nlohmann::json::parse(Save("show --json").out)["money"], 100);
    EXPECT_EQ(Play("--frames 5").status, 0);
}

TEST_F(CliTest, AnUnopenableStoreIsMovedAsideBySaveResetAndPlayAndShowSaySo) {
    ASSERT_EQ(Save("show").status, 0);  // makes the folder
    // An SQLite file starts with a fixed header. Repeating one byte cannot match it, so opening
    // fails with SQLite's own text, "file is not a database".
    const std::string garbage(4096, '\x5A');
    temp.Write("data/storage.sqlite3", garbage);
    const std::string problem =
        "the save store " + storeFile.string() + " cannot be opened: file is not a database";
    const std::string hint = "; `prospector save reset` moves it aside and starts a fresh store";

    const Result play = Play("--frames 5");
    EXPECT_EQ(play.status, 1);
    EXPECT_EQ(play.err, "prospector play: " + problem + hint + "\n");
    const Result show = Save("show");
    EXPECT_EQ(show.status, 1);
    EXPECT_EQ(show.err, "error: " + problem + hint + "\n");
    // Neither `play` nor `show` may touch the file: it could be a save worth rescuing, and only
    // `reset` moves it.
    EXPECT_EQ(temp.Read("data/storage.sqlite3"), garbage);

    // Two rounds, because the first reset occupies the name ending in .damaged; the second must
    // then choose .damaged.1 instead of replacing the older file.
    for (const char* aside : {"storage.sqlite3.damaged", "storage.sqlite3.damaged.1"}) {
        // The name added to the garbage makes the two files differ, so the comparison below proves
        // that the file moved is the one written in this round.
        temp.Write("data/storage.sqlite3", garbage + aside);
        const Result reset = Save("reset");
        EXPECT_EQ(reset.status, 0) << reset.err;
        EXPECT_EQ(reset.out, "The save store " + storeFile.string() +
                                 " cannot be opened: file is not a database; it was moved to " +
                                 (temp / "data" / aside).string() +
                                 " and a fresh store was started.\n");
        EXPECT_EQ(temp.Read("data/" + std::string(aside)), garbage + aside);
    }
    EXPECT_EQ(Save("show").status, 0);
    EXPECT_EQ(Play("--frames 5").status, 0);
}

TEST_F(CliTest, ABrokenAnalyticsFileIsLoggedOnceAndTheFirstLaunchCompletes) {
    // The two cases fail at different points. A folder cannot be opened for writing at all, while
    // /dev/full opens normally and then fails each write as a full disk does.
    const std::vector<std::pair<std::string, std::function<void(const std::filesystem::path&)>>>
        cases = {
            {"a folder", [](const auto& file) { std::filesystem::create_directories(file); }},
            {"a full disk",
             [](const auto& file) { std::filesystem::create_symlink("/dev/full", file); }},
        };
    for (const auto& [label, make] : cases) {
        // Starts from an empty data folder so that each case is a first launch; otherwise the
        // second would find the record saved by the first. The obstacle has to be in place before
        // the game opens its analytics file.
        std::filesystem::remove_all(temp / "data");
        std::filesystem::create_directories(temp / "data");
        make(temp / "data" / "analytics.jsonl");
        const Result play = Play("--seconds 1");
        EXPECT_EQ(play.status, 0) << label << ": " << play.err;
        // Counts the lines that mention the file instead of comparing the whole output, so other
        // log lines are allowed, but a failure repeated for each event is not.
        long failures = 0;
        std::istringstream lines(play.err);
        for (std::string line; std::getline(lines, line);)
            if (line.find("the analytics file") != std::string::npos) ++failures;
        EXPECT_EQ(failures, 1) << label << ": " << play.err;
        // False means that the launch was carried through and saved although its analytics could
        // not be written.
        EXPECT_EQ(nlohmann::json::parse(Save("show --json").out)["firstLaunce"], false) << label;
    }
}

// The window opens between building the first scene and starting it (its video driver loads
// while the scene is built): a window that cannot open stops play with its own line and leaves a
// scene that never started, nothing saved and nothing reported; a faulty scene gets its line as
// it does headless.
TEST_F(CliTest, PlayInAWindowReportsTheWindowOrTheSceneThatFails) {
    // The position has two numbers instead of three, so the file is valid JSON and fails only when
    // the scene is built from it.
    temp.Write("content/scenes/broken.json", R"({"objects": [{"name": "A", "position": [1, 2]}]})");
    const std::string content = (temp / "content").string();
    // `started` is checked from two sides, the analytics event and the stored record, because a
    // scene that never started must leave neither. An empty `line` means that the error output is
    // not compared.
    struct Case {
        const char* what;
        std::string arguments;
        std::string environment;
        int status;
        std::string line;
        bool started;
    };
    // The offscreen driver gets OpenGL through EGL, so naming an EGL library that does not exist
    // makes the window fail while the scene is sound. The second case turns this round: the window
    // could open, but the scene is faulty.
    const Case cases[] = {
        {"no OpenGL to load", "--frames 1", "SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1", 1,
         "prospector play: cannot load OpenGL on the offscreen video driver", false},
        {"a faulty scene", "--frames 1 --content '" + content + "' --scene scenes/broken.json", "",
         1, "prospector play: scenes/broken.json", false},
        {"both well", "--frames 1", "", 0, "", true},
    };
    for (const Case& c : cases) {
        // An event or record left by an earlier case would make a scene that never started look
        // started.
        std::filesystem::remove_all(temp / "data");
        // Uses RunBinary because the Play helper adds --headless, and this test needs the window
        // code to run. The offscreen driver provides a window without a display.
        const Result play = RunBinary("play " + c.arguments + " --data-dir '" + dataDir + "'", temp,
                                      "SDL_VIDEODRIVER=offscreen " + c.environment);
        EXPECT_EQ(play.status, c.status) << c.what << ": " << play.err;
        if (!c.line.empty()) {
            EXPECT_THAT(FirstLine(play.err), HasSubstr(c.line)) << c.what;
        }
        EXPECT_EQ(temp.Read("data/analytics.jsonl").find("tutorial_started") != std::string::npos,
                  c.started)
            << c.what;
        const Result shown = Save("show");
        // `show` notes a missing record, so the absence of that note means that one was saved.
        // Both streams are searched, whichever one carries it.
        EXPECT_EQ((shown.out + shown.err).find("No stored record") == std::string::npos, c.started)
            << c.what;
    }
}

// A long run can be watched: every --stats-every seconds of game time, one line with the
// scene's size and the process's memory, the first after one period.
TEST_F(CliTest, StatsArePrintedEveryPeriodOfGameTime) {
    // Periods end at 1 s and 2 s, and the next one, at 3 s, lies beyond the end at 2.5 s: exactly
    // two lines. The half second keeps the last line clear of the stopping time.
    const Result play = Play("--seconds 2.5 --stats-every 1");
    ASSERT_EQ(play.status, 0) << play.err;
    std::vector<std::string> lines;
    std::istringstream out(play.out);
    // Only lines that start with the prefix are kept, so other output of the game does not disturb
    // the count.
    for (std::string line; std::getline(out, line);)
        if (line.rfind("stats: ", 0) == 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << play.out;
    // The patterns for the counts do not accept 0, so a line printed for an empty scene fails. The
    // memory varies between machines, so only its form is checked.
    EXPECT_THAT(lines[0],
                ::testing::MatchesRegex("stats: t=1 s objects=[1-9][0-9]* components=[1-9][0-9]* "
                                        "resident=[0-9]+\\.[0-9] MB"));
    EXPECT_THAT(lines[1], ::testing::StartsWith("stats: t=2 s "));
}

}  // namespace
