// The game's storage on disk: one SQLite database in the data folder.
#pragma once

#include <filesystem>

#include "platform/storage/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// Entries in the table `entries (key TEXT PRIMARY KEY, value TEXT NOT NULL)` of an SQLite
/// database in write-ahead-log mode. Every Set and Delete is its own committed transaction, so a
/// process that is killed afterwards loses nothing (a power cut may lose the last commits: the
/// log is not synced on every commit, which keeps a save well under a millisecond).
class SqliteKeyValueStore final : public KeyValueStore {
public:
    /// Opens the database `file`, creating the file and the table when they do not exist;
    /// throws StorageError naming the file when it cannot.
    explicit SqliteKeyValueStore(std::filesystem::path file);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool HasKey(std::string_view key) const override;
    std::string Get(std::string_view key) const override;
    void Set(std::string_view key, std::string_view value) override;
    void Delete(std::string_view key) override;

    /// The database file.
    const std::filesystem::path& File() const { return file_; }

private:
    /// Throws StorageError for SQLite result `code` unless it is one of the expected ones.
    void Check(int code, std::string_view doing) const;
    void Close() noexcept;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace platform
