/*
 * Settles which folder holds the game's files, makes sure it can be used and opens the save store
 * in it. Find only works out a path and leaves the disk alone; Create, CheckWritable and OpenStore
 * act on the folder they are handed. The problems they report leave as DataDirError, store errors
 * included, so a caller has one type to catch.
 */
#include "app/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/core/printable_text.h"

namespace app {

using platform::Printable;

std::optional<std::string> DataDir::ProcessEnvironment(const char* name) {
    // Copied at once, since a later change to the environment may invalidate the pointer getenv
    // returns.
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::filesystem::path DataDir::Find(const std::string& option,
                                    const EnvironmentLookup& environment) {
    if (!option.empty()) return option;
    const auto named = [&](const char* name) -> std::optional<std::string> {
        auto value = environment(name);
        if (value && value->empty()) return std::nullopt;
        return value;
    };
    if (const auto value = named(kEnvironmentVariable)) return *value;
    // With XDG_DATA_HOME set to /data this gives /data/rad-prospector, whereas the variable above
    // names the folder itself.
    if (const auto value = named("XDG_DATA_HOME"))
        return std::filesystem::path(*value) / kFolderName;
    if (const auto value = named("HOME"))
        return std::filesystem::path(*value) / ".local" / "share" / kFolderName;
    throw DataDirError(std::string("cannot find the data folder: neither --data-dir, ") +
                       kEnvironmentVariable + ", XDG_DATA_HOME nor HOME is set");
}

void DataDir::Create(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw DataDirError("cannot create the data folder " + Printable(folder.string()) + ": " +
                           error.message());
    if (!std::filesystem::is_directory(folder, error))
        throw DataDirError("the data folder " + Printable(folder.string()) + " is not a folder");
}

// Making a file in a folder takes both write and search permission. Only the three refusals throw:
// another error, such as ENOENT for a missing folder, returns quietly.
void DataDir::CheckWritable(const std::filesystem::path& folder) {
    // The effective user decides, as it does for the files the game makes.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        throw DataDirError("the data folder " + Printable(folder.string()) + " is read-only");
}

std::unique_ptr<platform::SqliteKeyValueStore> DataDir::OpenStore(
    const std::filesystem::path& folder, bool forWriting) {
    try {
        auto store = std::make_unique<platform::SqliteKeyValueStore>(StorageFile(folder));
        if (forWriting) store->CheckWritable();
        return store;
    } catch (const platform::StorageError& error) {
        throw DataDirError(StoreProblem(error));
    }
}

std::string DataDir::StoreProblem(const platform::StorageError& error) {
    const std::string line = std::string("the save store ") + error.what();
    // The reset is suggested only for a store that cannot be read; other faults keep the plain
    // line.
    if (error.Fault() != platform::StorageFault::Unreadable) return line;
    return line + "; `prospector save reset` moves it aside and starts a fresh store";
}

}  // namespace app
