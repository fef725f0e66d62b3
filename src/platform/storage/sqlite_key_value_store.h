// The game's storage on disk: one SQLite database in the data folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/storage/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// Entries in the table `entries (key TEXT PRIMARY KEY, value TEXT NOT NULL)` of an SQLite
/// database in write-ahead-log mode. Every Set and Delete is its own committed transaction, so a
/// process that is killed afterwards loses nothing (a power cut may lose the last commits: the
/// log is not synced on every commit, which keeps a save well under a millisecond).
///
/// Failures are StorageErrors whose fault tells a read-only file, a lock held by another
/// process, a folder where the file should be and a file that is no store apart from the rest.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    /// How long an operation waits for another process's lock unless told otherwise: enough for
    /// a command-line tool's write to finish.
    static constexpr std::chrono::milliseconds kDefaultLockWait{2000};
    /// The suffix of the name an unopenable database is moved to (see MoveAside).
    static constexpr const char* kDamagedSuffix = ".damaged";

    /// Opens the database `file`, creating the file and the table when they do not exist, and
    /// checks that the file is whole. Throws StorageError naming the file when it cannot: a
    /// read-only file (ReadOnly), a folder (IsFolder), a file that is no database, is damaged
    /// or holds another table of entries (Unreadable), a lock held past `lockWait` (Locked).
    explicit SqliteKeyValueStore(std::filesystem::path file,
                                 std::chrono::milliseconds lockWait = kDefaultLockWait);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool HasKey(std::string_view key) const override;
    std::string Get(std::string_view key) const override;
    void Set(std::string_view key, std::string_view value) override;
    void Delete(std::string_view key) override;

    /// How long an operation waits for a lock another process holds before it fails with
    /// StorageFault::Locked. A game keeps this to a few milliseconds while it plays, so that a
    /// locked store costs a frame no more than that.
    void LockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    std::chrono::milliseconds LockWait() const { return lockWait_; }

    /// Calls `callback` after every Set and Delete that committed, never after one that failed,
    /// and on Sync. The browser keeps the database in the page's memory and copies it to lasting
    /// storage from here. One callback: a new one replaces the one before, an empty one removes
    /// it. An exception it throws is logged; the commit stands.
    void AfterCommit(std::function<void()> callback) { afterCommit_ = std::move(callback); }
    /// Calls the after-commit callback now, without a commit: when the window is hidden or the
    /// session ends, which may be the last chance before the program goes.
    void Sync() const;

    /// Takes the write lock and gives it back at once, writing nothing: throws StorageError
    /// (ReadOnly, Locked, or another fault) when the store could not be written now.
    void CheckWritable();

    /// The database file.
    const std::filesystem::path& File() const { return file_; }

    /// Moves the database `file` that cannot be opened, with its log files, to the first free
    /// name of `file`.damaged, `file`.damaged.1, `file`.damaged.2 ... (a name is free when
    /// neither it nor its log files exist; nothing is ever overwritten) and returns the new
    /// name. The log files move first, so a fresh database made at `file` never meets them.
    /// Throws StorageError naming the files when a move fails.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);

private:
    /// Throws StorageError for SQLite result `code` unless it is one of the expected ones; a
    /// failure with no fault of its own is reported as `otherwise`.
    void Check(int code, std::string_view doing,
               StorageFault otherwise = StorageFault::Failed) const;
    /// The busy handler: waits in short sleeps until `lockWait_` has passed since the first
    /// call for this lock.
    static int WaitForLock(void* store, int attempt);
    void Close() noexcept;

    std::filesystem::path file_;
    std::chrono::milliseconds lockWait_;
    std::chrono::steady_clock::time_point waitStarted_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::function<void()> afterCommit_;
};

}  // namespace platform
