// The built `prospector` binary against a temporary data folder: the save and assets commands
// end to end, with their exit statuses. The binary is found next to the test binary, or where
// PROSPECTOR_BIN says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/player_data.h"
#include "framework/save/save_extension.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

using ::testing::HasSubstr;

std::filesystem::path Binary() {
    if (const char* given = std::getenv("PROSPECTOR_BIN")) return given;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "prospector";
}

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the binary with `arguments` (already quoted for the shell) and `environment` before it.
Result RunBinary(const std::string& arguments, const TempFolder& temp,
                 const std::string& environment = "") {
    const auto errFile = temp / "stderr.txt";
    const std::string command =
        environment + " '" + Binary().string() + "' " + arguments + " 2>'" + errFile.string() + "'";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = temp.Read("stderr.txt");
    return result;
}

class CliTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string dataDir = (temp / "data").string();

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(Binary()))
            << "build the prospector target first (or set PROSPECTOR_BIN): " << Binary();
    }
    Result Save(const std::string& arguments) {
        return RunBinary("save " + arguments + " --data-dir '" + dataDir + "'", temp);
    }
};

TEST_F(CliTest, SetThenShowThroughTheDatabaseInTheDataFolder) {
    const Result first = Save("show --json");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(nlohmann::json::parse(first.out).size(), 10u);
    EXPECT_THAT(first.err, HasSubstr("No stored record"));

    EXPECT_EQ(Save("set money=120 storageLevel=2").status, 0);
    const Result shown = Save("show --json");
    EXPECT_EQ(shown.status, 0);
    const auto object = nlohmann::json::parse(shown.out);
    EXPECT_EQ(object["money"], 120);
    EXPECT_EQ(object["storageLevel"], 2);
    EXPECT_TRUE(shown.err.empty()) << shown.err;

    // The stored text is what the game writes: the same code reads it back.
    platform::SqliteKeyValueStore store(temp / "data" / "storage.sqlite3");
    EXPECT_EQ(Vennor::SaveExtension::Decode<Vennor::PlayerData>(store.Get("saveKey"))->money, 120);
}

TEST_F(CliTest, BadRequestsAndDamagedRecordsExitNonZeroAndChangeNothing) {
    ASSERT_EQ(Save("set money=5").status, 0);
    const Result bad = Save("set money=5x");
    EXPECT_NE(bad.status, 0);
    EXPECT_THAT(bad.err, HasSubstr("money=5x"));
    EXPECT_EQ(nlohmann::json::parse(Save("show --json").out)["money"], 5);

    {
        platform::SqliteKeyValueStore store(temp / "data" / "storage.sqlite3");
        store.Set("saveKey", "damaged!");
    }
    for (const char* command : {"show", "show --json", "set money=1"}) {
        const Result result = Save(command);
        EXPECT_NE(result.status, 0) << command;
        EXPECT_TRUE(result.out.empty()) << command;
        EXPECT_THAT(result.err, HasSubstr("damaged")) << command;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    const Result reset = Save("reset");
    EXPECT_EQ(reset.status, 0);
    platform::SqliteKeyValueStore store(temp / "data" / "storage.sqlite3");
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_EQ(store.Get("saveKey.damaged"), "damaged!");
}

TEST_F(CliTest, TheDataFolderComesFromTheEnvironmentWithoutTheOption) {
    const std::string env =
        "env -u PROSPECTOR_DATA_DIR XDG_DATA_HOME='" + (temp / "xdg").string() + "'";
    EXPECT_EQ(RunBinary("save set money=9", temp, env).status, 0);
    EXPECT_TRUE(std::filesystem::exists(temp / "xdg" / "rad-prospector" / "storage.sqlite3"));
    const std::string named = "PROSPECTOR_DATA_DIR='" + (temp / "named").string() + "'";
    EXPECT_EQ(RunBinary("save set money=3", temp, named).status, 0);
    EXPECT_TRUE(std::filesystem::exists(temp / "named" / "storage.sqlite3"));
    // A folder that cannot be made: one clear line.
    temp.Write("file", "in the way");
    const Result blocked =
        RunBinary("save show --data-dir '" + (temp / "file" / "data").string() + "'", temp);
    EXPECT_EQ(blocked.status, 1);
    EXPECT_THAT(blocked.err, HasSubstr("cannot create the data folder"));
}

TEST_F(CliTest, AssetsCheckPassesOnTheAuthoredContentAndFailsOnBrokenContent) {
    const Result good =
        RunBinary("assets check '" + std::string(PROSPECTOR_SOURCE_DIR) + "/content'", temp);
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_THAT(good.out, HasSubstr("no problems"));
    temp.Write("content/config/bad.json",
               "{\"type\": \"UpgradeConfig\", \"fields\": {\"values\": []}}");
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

}  // namespace
