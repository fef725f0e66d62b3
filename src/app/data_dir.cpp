#include "app/data_dir.h"

#include <cstdlib>
#include <system_error>

namespace app {

std::optional<std::string> DataDir::ProcessEnvironment(const char* name) {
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
        throw DataDirError("cannot create the data folder " + folder.string() + ": " +
                           error.message());
    if (!std::filesystem::is_directory(folder, error))
        throw DataDirError("the data folder " + folder.string() + " is not a folder");
}

}  // namespace app
