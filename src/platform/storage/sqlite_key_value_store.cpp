#include "platform/storage/sqlite_key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/core/compat/rename_no_replace.h"
#include "platform/core/log.h"
#include "platform/core/printable_text.h"

namespace platform {

namespace {

/// Resets a statement and clears its bindings when a call using it ends, however it ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

/// Why `file` cannot be written, as the end of a sentence that starts with the file's name:
/// the file itself when it exists and cannot be written, else its folder when that cannot be
/// written; nothing when both can.
std::optional<std::string> ReadOnlyReason(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const bool exists = ::faccessat(AT_FDCWD, file.c_str(), F_OK, AT_EACCESS) == 0;
    if (exists && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return " is read-only";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        return " cannot be written: its folder " + Printable(folder.string()) + " is read-only";
    return std::nullopt;
}

/// The first row's first column of `sql`, or "" when there is no row; `step` gets the result.
std::string FirstText(sqlite3* db, const char* sql, int& step) {
    sqlite3_stmt* statement = nullptr;
    step = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (step != SQLITE_OK) return "";
    step = sqlite3_step(statement);
    const unsigned char* text = step == SQLITE_ROW ? sqlite3_column_text(statement, 0) : nullptr;
    std::string result = text ? reinterpret_cast<const char*>(text) : "";
    sqlite3_finalize(statement);
    return result;
}

/// The log files SQLite keeps beside a database in write-ahead-log mode.
constexpr const char* kLogSuffixes[] = {"-wal", "-shm"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    return std::filesystem::path(file.string() + std::string(suffix));
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file,
                                         std::chrono::milliseconds lockWait)
    : file_(std::move(file)), lockWait_(lockWait) {
    const std::string name = Printable(file_.string());
    std::error_code ignored;
    if (std::filesystem::is_directory(file_, ignored))
        throw StorageError(name + " is a folder", StorageFault::IsFolder);
    try {
        Check(sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              "open the database");
        sqlite3_extended_result_codes(db_, 1);
        // SQLite opens a file it may not write read-only without a word; every later write
        // would fail.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw StorageError(name + ReadOnlyReason(file_).value_or(" is read-only"),
                               StorageFault::ReadOnly);
        Check(sqlite3_busy_handler(db_, &SqliteKeyValueStore::WaitForLock, this),
              "set the busy handler");
        // journal_mode answers with the mode in force; anything but "wal" means the file cannot
        // be switched (an in-memory or read-only database).
        int step = SQLITE_OK;
        const std::string mode = FirstText(db_, "PRAGMA journal_mode=WAL", step);
        Check(step, "switch to write-ahead logging");
        if (mode != "wal")
            throw StorageError(name + ": cannot switch to write-ahead logging (mode is " +
                               QuotedExcerpt(mode) + ")");
        Check(sqlite3_exec(db_,
                           "PRAGMA synchronous=NORMAL;"
                           "CREATE TABLE IF NOT EXISTS entries "
                           "(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                           nullptr, nullptr, nullptr),
              "create the table of entries");
        // A file cut short or overwritten in places opens; reading it later would fail in the
        // middle of a game, so look at every page now (the store is a few pages).
        const std::string check = FirstText(db_, "PRAGMA quick_check", step);
        Check(step, "check the database", StorageFault::Unreadable);
        if (check != "ok")
            throw StorageError(
                name + " cannot be opened: it is damaged (" + QuotedExcerpt(check) + ")",
                StorageFault::Unreadable);
        // A database of another program may hold a table of this name with other columns.
        Check(sqlite3_prepare_v3(db_, "SELECT value FROM entries WHERE key = ?1", -1,
                                 SQLITE_PREPARE_PERSISTENT, &select_, nullptr),
              "prepare reading", StorageFault::Unreadable);
        Check(sqlite3_prepare_v3(db_,
                                 "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                 -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr),
              "prepare writing", StorageFault::Unreadable);
        Check(sqlite3_prepare_v3(db_, "DELETE FROM entries WHERE key = ?1", -1,
                                 SQLITE_PREPARE_PERSISTENT, &delete_, nullptr),
              "prepare deleting", StorageFault::Unreadable);
    } catch (...) {
        Close();
        throw;
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

void SqliteKeyValueStore::Close() noexcept {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = upsert_ = delete_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqliteKeyValueStore::WaitForLock(void* store, int attempt) {
    auto& self = *static_cast<SqliteKeyValueStore*>(store);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) self.waitStarted_ = now;
    const auto waited = now - self.waitStarted_;
    if (waited >= self.lockWait_) return 0;
    // Short sleeps: the wait ends close to its limit, however short the limit is.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(1), self.lockWait_ - waited));
    return 1;
}

void SqliteKeyValueStore::Check(int code, std::string_view doing, StorageFault otherwise) const {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return;
    const int primary = code & 0xFF;
    const std::string name = Printable(file_.string());
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw StorageError(name + " is locked by another process", StorageFault::Locked);
    // SQLite's own answer for a file it could not open or use does not say why; the file
    // system does.
    const std::optional<std::string> readOnly =
        primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR
            ? ReadOnlyReason(file_)
            : std::nullopt;
    if (readOnly || primary == SQLITE_READONLY)
        throw StorageError(name + readOnly.value_or(" is read-only"), StorageFault::ReadOnly);
    const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        throw StorageError(name + " cannot be opened: " + reason, StorageFault::Unreadable);
    throw StorageError(name + ": cannot " + std::string(doing) + ": " + reason, otherwise);
}

void SqliteKeyValueStore::CheckWritable() {
    Check(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "take the write lock");
    const int commit = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (commit != SQLITE_OK) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Check(commit, "give the write lock back");
}

std::filesystem::path SqliteKeyValueStore::MoveAside(const std::filesystem::path& file) {
    const auto exists = [](const std::filesystem::path& path) {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    };
    const auto move = [](const std::filesystem::path& from, const std::filesystem::path& to) {
        // RENAME_NOREPLACE: a name taken in the meantime is never overwritten.
        if (compat::RenameNoReplace(from.c_str(), to.c_str()) == 0) return true;
        if (errno == EEXIST) return false;
        throw StorageError("cannot move " + Printable(from.string()) + " to " +
                           Printable(to.string()) + ": " + std::strerror(errno));
    };
    for (int number = 0;; ++number) {
        std::string damaged = kDamagedSuffix;
        if (number > 0) damaged += '.' + std::to_string(number);
        const std::filesystem::path target = WithSuffix(file, damaged);
        bool free = !exists(target);
        for (const char* suffix : kLogSuffixes) free = free && !exists(WithSuffix(target, suffix));
        if (!free) continue;
        bool taken = false;
        for (const char* suffix : kLogSuffixes)
            if (exists(WithSuffix(file, suffix)))
                taken = taken || !move(WithSuffix(file, suffix), WithSuffix(target, suffix));
        if (taken) continue;
        if (move(file, target)) return target;
    }
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    const StatementUse use(select_);
    Check(sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC),
          "read " + QuotedExcerpt(key));
    const int step = sqlite3_step(select_);
    Check(step, "read " + QuotedExcerpt(key));
    return step == SQLITE_ROW;
}

std::string SqliteKeyValueStore::Get(std::string_view key) const {
    const StatementUse use(select_);
    Check(sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC),
          "read " + QuotedExcerpt(key));
    const int step = sqlite3_step(select_);
    Check(step, "read " + QuotedExcerpt(key));
    if (step != SQLITE_ROW)
        throw StorageError(Printable(file_.string()) + ": no entry " + QuotedExcerpt(key));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    return std::string(text ? text : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
}

void SqliteKeyValueStore::Set(std::string_view key, std::string_view value) {
    {
        const StatementUse use(upsert_);
        const std::string doing = "write " + QuotedExcerpt(key);
        Check(
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC),
            doing);
        Check(sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()),
                                SQLITE_STATIC),
              doing);
        // Outside an explicit transaction the statement commits on its own before it returns.
        Check(sqlite3_step(upsert_), doing);
    }
    // The statement is reset first, so the callback finds the store as after any write.
    Sync();
}

void SqliteKeyValueStore::Delete(std::string_view key) {
    {
        const StatementUse use(delete_);
        const std::string doing = "delete " + QuotedExcerpt(key);
        Check(
            sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC),
            doing);
        Check(sqlite3_step(delete_), doing);
    }
    Sync();
}

void SqliteKeyValueStore::Sync() const {
    if (!afterCommit_) return;
    try {
        afterCommit_();
    } catch (const std::exception& error) {
        Log::Error(Printable(file_.string()) + ": after a commit: " + error.what());
    }
}

}  // namespace platform
