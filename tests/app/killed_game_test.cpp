// Progress survives the game being killed at any moment. The built `prospector` binary plays
// headless with the autopilot in one data folder and is killed with SIGKILL at random moments,
// many times over; after every kill the store passes SQLite's integrity check, the stored record
// reads back and nothing was set aside as damaged. `save set` killed in the middle of its write
// leaves the old record or the new one. The binary is found next to the test binary, or where
// PROSPECTOR_BIN says.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "data/player_data.h"
#include "framework/save/save_extension.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

using Vennor::PlayerData;
using Vennor::SaveExtension;

std::filesystem::path Binary() {
    if (const char* given = std::getenv("PROSPECTOR_BIN")) return given;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "prospector";
}

/// Starts the binary with `arguments`, both output streams into `log`.
pid_t Start(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    std::vector<std::string> words = {Binary().string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

/// Kills `child` with SIGKILL after `delay` (unless it ended first) and reaps it; true when the
/// kill landed.
bool KillAfter(pid_t child, std::chrono::milliseconds delay) {
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

/// SQLite's own verdict on the database file: "ok" when it is sound.
std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    // Read-write, as the game opens it: a log left by a killed writer is replayed first.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        else
            verdict = sqlite3_errmsg(db);
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

class KilledGame : public ::testing::Test {
protected:
    TempFolder folder;
    const std::filesystem::path data = folder / "data";
    const std::filesystem::path log = folder / "log.txt";
    /// The moments of the kills are random; a failure names the seed that drew them.
    const unsigned seed = std::random_device{}();
    std::mt19937 random{seed};
    const ::testing::ScopedTrace seedTrace{__FILE__, __LINE__,
                                           "random seed " + std::to_string(seed)};

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(Binary()))
            << "build the prospector target first (or set PROSPECTOR_BIN): " << Binary();
    }

    std::chrono::milliseconds Between(int low, int high) {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(low, high)(random));
    }

    /// The stored record after a kill, or null when there is none (a run killed before it made
    /// its store has none): the store must be sound and hold no damaged copy.
    std::unique_ptr<PlayerData> Stored() {
        if (!std::filesystem::exists(data / "storage.sqlite3")) return nullptr;
        EXPECT_EQ(IntegrityCheck(data / "storage.sqlite3"), "ok");
        const platform::SqliteKeyValueStore store(data / "storage.sqlite3");
        EXPECT_FALSE(store.HasKey("saveKey.damaged")) << store.Get("saveKey.damaged");
        if (!store.HasKey("saveKey")) return nullptr;
        return SaveExtension::Decode<PlayerData>(store.Get("saveKey"));
    }

    std::string Log() const { return folder.Read("log.txt"); }
};

TEST_F(KilledGame, TheRecordReadsBackAfterEveryKillDuringPlay) {
    const std::vector<std::string> play = {"play", "--headless", "--autopilot", "--seconds",
                                           "600",  "--data-dir", data.string()};
    // A first short run plays to its end, so a record exists however slowly a loaded machine
    // starts the game; the kills then land on a game going on from it.
    {
        const pid_t first = Start(
            {"play", "--headless", "--autopilot", "--seconds", "2", "--data-dir", data.string()},
            log);
        ASSERT_GT(first, 0);
        int status = 0;
        ::waitpid(first, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Log();
        ASSERT_NE(Stored(), nullptr) << Log();
    }
    int landed = 0;
    for (int run = 0; run < 14; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t game = Start(play, log);
        ASSERT_GT(game, 0);
        if (KillAfter(game, Between(150, 1200))) ++landed;
        try {
            Stored();
        } catch (const std::exception& error) {
            FAIL() << error.what() << "\n" << Log();
        }
    }
    EXPECT_GT(landed, 10) << "the kills should land while the game runs";
    // The game went on from what each run stored, and writes nothing that reads as a fault.
    const auto record = Stored();
    ASSERT_NE(record, nullptr) << Log();
    EXPECT_FALSE(record->firstLaunce);
    EXPECT_EQ(Log().find("error"), std::string::npos) << Log();
}

TEST_F(KilledGame, SaveSetKilledMidWriteLeavesTheOldRecordOrTheNew) {
    std::int32_t money = 0;
    for (int run = 1; run <= 16; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::int32_t wanted = run * 1000;
        const pid_t set = Start(
            {"save", "set", "money=" + std::to_string(wanted), "--data-dir", data.string()}, log);
        ASSERT_GT(set, 0);
        KillAfter(set, Between(0, 200));
        std::unique_ptr<PlayerData> record;
        try {
            record = Stored();
        } catch (const std::exception& error) {
            FAIL() << error.what() << "\n" << Log();
        }
        const std::int32_t now = record ? record->money : 0;
        EXPECT_TRUE(now == money || now == wanted)
            << "money " << now << " after setting " << wanted << " over " << money;
        money = now;
    }
}

}  // namespace
