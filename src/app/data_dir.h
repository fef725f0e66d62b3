// The data folder: where the save store and the analytics file live.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/storage/sqlite_key_value_store.h"

namespace app {

/// The data folder or its store cannot be used; the message is one line naming the folder or
/// the file and the reason.
class DataDirError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads an environment variable: its value, or nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

/// The data folder and the files the game keeps in it.
class DataDir {
public:
    /// The environment variable that names the data folder when no option does.
    static constexpr const char* kEnvironmentVariable = "PROSPECTOR_DATA_DIR";
    /// The folder's name under the user's data home.
    static constexpr const char* kFolderName = "rad-prospector";

    /// The folder to use: `option` (the --data-dir value) when given, else PROSPECTOR_DATA_DIR,
    /// else $XDG_DATA_HOME/rad-prospector, else ~/.local/share/rad-prospector. Empty values
    /// count as unset. Throws DataDirError when none of them is available.
    static std::filesystem::path Find(const std::string& option,
                                      const EnvironmentLookup& environment = ProcessEnvironment);

    /// Creates `folder` and its parents when missing; throws DataDirError naming it when it
    /// cannot be made or is not a folder.
    static void Create(const std::filesystem::path& folder);
    /// Throws DataDirError "the data folder ... is read-only" when this process may not create
    /// files in `folder`.
    static void CheckWritable(const std::filesystem::path& folder);

    /// Opens the save store in `folder`. With `forWriting`, also takes its write lock for a
    /// moment (waiting as long as the store's default lock wait) to make sure it can be
    /// written. Throws DataDirError with the line StoreProblem gives.
    static std::unique_ptr<platform::SqliteKeyValueStore> OpenStore(
        const std::filesystem::path& folder, bool forWriting);
    /// The one line for a store failure: "the save store FILE is read-only" and the like; for
    /// a file that cannot be opened, what `prospector save reset` does about it.
    static std::string StoreProblem(const platform::StorageError& error);

    /// The save store's database in `folder`.
    static std::filesystem::path StorageFile(const std::filesystem::path& folder) {
        return folder / "storage.sqlite3";
    }
    /// The analytics file in `folder`.
    static std::filesystem::path AnalyticsFile(const std::filesystem::path& folder) {
        return folder / "analytics.jsonl";
    }

    /// This process's environment.
    static std::optional<std::string> ProcessEnvironment(const char* name);
};

}  // namespace app
