// Where the data folder is, and making it.
#include "app/data_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "temp_folder.h"

namespace {

using app::DataDir;
using app::DataDirError;

// Stands in for the real environment, so the tests neither read nor change the variables of the
// process. The map is captured by copy and lives as long as the lookup. A missing name gives
// nullopt, which keeps unset apart from set but empty.
app::EnvironmentLookup Environment(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

TEST(DataDirTest, TheOptionWinsThenTheVariableThenXdgThenHome) {
    struct Case {
        std::string option;
        std::map<std::string, std::string> environment;
        std::string folder;
    };
    const std::map<std::string, std::string> all = {
        {"PROSPECTOR_DATA_DIR", "/p"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}};
    // Each of the first four cases takes away the winner of the one before. The option and
    // PROSPECTOR_DATA_DIR name the folder itself, so "/p" stays "/p"; the other two name a base,
    // so "/x" becomes "/x/rad-prospector". A relative option is not made absolute.
    const std::vector<Case> cases = {
        {"/o", all, "/o"},
        {"", all, "/p"},
        {"", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/rad-prospector"},
        {"", {{"HOME", "/h"}}, "/h/.local/share/rad-prospector"},
        // Empty values count as unset.
        {"",
         {{"PROSPECTOR_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "/h/.local/share/rad-prospector"},
        {"relative/dir", {}, "relative/dir"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataDir::Find(c.option, Environment(c.environment)),
                  std::filesystem::path(c.folder))
            << c.option;
}

TEST(DataDirTest, WithNothingToGoOnTheErrorSaysWhatToSet) {
    try {
        DataDir::Find("", Environment({}));
        FAIL() << "expected an error";
    } catch (const DataDirError& error) {
        // The message has to name both ways out, the option and the variable.
        EXPECT_THAT(error.what(), ::testing::HasSubstr("--data-dir"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("PROSPECTOR_DATA_DIR"));
    }
}

TEST(DataDirTest, CreateMakesTheFolderWithItsParentsOnFirstUse) {
    TempFolder temp;
    // None of the three levels exists yet, so one call has to make them all.
    const auto folder = temp / "a/b/rad-prospector";
    DataDir::Create(folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    DataDir::Create(folder);  // an existing folder is fine
    EXPECT_EQ(DataDir::StorageFile(folder), folder / "storage.sqlite3");
    EXPECT_EQ(DataDir::AnalyticsFile(folder), folder / "analytics.jsonl");
}

TEST(DataDirTest, AFileInTheWayIsAnErrorNamingTheFolder) {
    TempFolder temp;
    temp.Write("blocked", "a file, not a folder");
    // The first path is the file itself, the second would lie below it. In both cases the message
    // must contain the folder that was asked for, not just the file in the way.
    for (const auto& folder : {temp / "blocked", temp / "blocked/inner"}) {
        try {
            DataDir::Create(folder);
            ADD_FAILURE() << "expected an error for " << folder;
        } catch (const DataDirError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(folder.string()));
        }
    }
}

}  // namespace
