// `prospector save`: show, change and remove the stored player record.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"

namespace CLI {
class App;
}

namespace app {

/// The `save` subcommand and its `show`, `set` and `reset` commands. They read and write the
/// record through the same code the game uses (the save extension and the player-data
/// installer's key), in the data folder's store.
class SaveCommand {
public:
    /// Adds `save` with its commands and the --data-dir option to `cli`.
    explicit SaveCommand(CLI::App& cli);

    /// Whether `save` was given on the parsed command line.
    bool Chosen() const;
    /// Opens the data folder's store and runs the chosen command; returns the exit status.
    /// `set` and `reset` hold the data folder's lock and refuse while a game holds it.
    int Run(std::ostream& out, std::ostream& err) const;

    /// Prints every member of the stored record by name (as one JSON object with `json`), or
    /// the defaults and a note that nothing is stored. A damaged record: a one-line reason on
    /// `err` and status 1. A record that is not exactly what this version writes: a warning
    /// naming the members on `err`.
    static int Show(const platform::KeyValueStore& store, bool json, std::ostream& out,
                    std::ostream& err);
    /// Applies `assignments` ("money=100") to the stored record (or the defaults) and stores
    /// it. A bad name or value, or a damaged record: a one-line reason, nothing stored, 1. A
    /// record that is not exactly what this version writes is first copied aside (as
    /// "saveKey.damaged"), with a warning on `err`.
    static int Set(platform::KeyValueStore& store, const std::vector<std::string>& assignments,
                   std::ostream& out, std::ostream& err);
    /// Removes the stored record; a damaged one, or one that is not exactly what this version
    /// writes, is moved aside first, so it is not lost.
    static int Reset(platform::KeyValueStore& store, std::ostream& out);
    /// `save reset` in `folder`: Reset on its store, or, when the store's file cannot be opened
    /// at all, moves the file aside (never over an earlier one) and starts a fresh store. Other
    /// store failures throw StorageError.
    static int ResetFolder(const std::filesystem::path& folder, std::ostream& out);

private:
    CLI::App* save_ = nullptr;
    CLI::App* show_ = nullptr;
    CLI::App* set_ = nullptr;
    CLI::App* reset_ = nullptr;
    std::string dataDir_;
    bool json_ = false;
    std::vector<std::string> assignments_;
};

}  // namespace app
