#include "platform/storage/sqlite_key_value_store.h"

#include <sqlite3.h>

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

/// Another process (the save tool beside a running game) may hold the write lock for a moment.
constexpr int kBusyTimeoutMilliseconds = 2000;

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    try {
        Check(sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              "open the database");
        sqlite3_extended_result_codes(db_, 1);
        Check(sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds), "set the busy timeout");
        // journal_mode answers with the mode in force; anything but "wal" means the file cannot
        // be switched (an in-memory or read-only database).
        sqlite3_stmt* mode = nullptr;
        Check(sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr),
              "switch to write-ahead logging");
        const int step = sqlite3_step(mode);
        const std::string answer =
            step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
        sqlite3_finalize(mode);
        Check(step == SQLITE_ROW ? SQLITE_OK : step, "switch to write-ahead logging");
        if (answer != "wal")
            throw StorageError(file_.string() +
                               ": cannot switch to write-ahead logging (mode is \"" + answer +
                               "\")");
        Check(sqlite3_exec(db_,
                           "PRAGMA synchronous=NORMAL;"
                           "CREATE TABLE IF NOT EXISTS entries "
                           "(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                           nullptr, nullptr, nullptr),
              "create the table of entries");
        Check(sqlite3_prepare_v3(db_, "SELECT value FROM entries WHERE key = ?1", -1,
                                 SQLITE_PREPARE_PERSISTENT, &select_, nullptr),
              "prepare reading");
        Check(sqlite3_prepare_v3(db_,
                                 "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                 -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr),
              "prepare writing");
        Check(sqlite3_prepare_v3(db_, "DELETE FROM entries WHERE key = ?1", -1,
                                 SQLITE_PREPARE_PERSISTENT, &delete_, nullptr),
              "prepare deleting");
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

void SqliteKeyValueStore::Check(int code, std::string_view doing) const {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return;
    const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw StorageError(file_.string() + ": cannot " + std::string(doing) + ": " + reason);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    const StatementUse use(select_);
    Check(sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC),
          "read \"" + std::string(key) + "\"");
    const int step = sqlite3_step(select_);
    Check(step, "read \"" + std::string(key) + "\"");
    return step == SQLITE_ROW;
}

std::string SqliteKeyValueStore::Get(std::string_view key) const {
    const StatementUse use(select_);
    Check(sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC),
          "read \"" + std::string(key) + "\"");
    const int step = sqlite3_step(select_);
    Check(step, "read \"" + std::string(key) + "\"");
    if (step != SQLITE_ROW)
        throw StorageError(file_.string() + ": no entry \"" + std::string(key) + "\"");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    return std::string(text ? text : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
}

void SqliteKeyValueStore::Set(std::string_view key, std::string_view value) {
    const StatementUse use(upsert_);
    const std::string doing = "write \"" + std::string(key) + "\"";
    Check(sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC),
          doing);
    Check(
        sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC),
        doing);
    // Outside an explicit transaction the statement commits on its own before it returns.
    Check(sqlite3_step(upsert_), doing);
}

void SqliteKeyValueStore::Delete(std::string_view key) {
    const StatementUse use(delete_);
    const std::string doing = "delete \"" + std::string(key) + "\"";
    Check(sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC),
          doing);
    Check(sqlite3_step(delete_), doing);
}

}  // namespace platform
