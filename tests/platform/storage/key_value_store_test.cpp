// The storage service: the same contract for the memory store and the SQLite store, and what
// only the file store promises (it keeps entries across opens and a killed process, tells its
// faults apart, waits for another process's lock no longer than it is told, and moves a file it
// cannot open aside without ever overwriting one).
#include "platform/storage/key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "child_process.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

using platform::KeyValueStore;
using platform::SqliteKeyValueStore;
using platform::StorageError;
using platform::StorageFault;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Runs one set of typed tests against both stores through small makers, then tests the SQLite
// store alone through a fixture that gives each test a database path in its own temporary folder.
// Most failure tests go through OpenForWriting, which opens, checks and writes a store and turns a
// StorageError into text led by the fault's number; Fault builds the same lead for the expected
// side. Lock tests take the write lock through a child process, because the wait under test is for
// another process. Where a test reopens or copies the file, the earlier store is closed or killed
// first, so what is read back comes from disk.
struct MemoryStoreMaker {
    TempFolder folder;
    std::unique_ptr<KeyValueStore> Make() {
        return std::make_unique<platform::MemoryKeyValueStore>();
    }
};
struct SqliteStoreMaker {
    TempFolder folder;
    std::unique_ptr<KeyValueStore> Make() {
        return std::make_unique<platform::SqliteKeyValueStore>(folder / "storage.sqlite3");
    }
};

template <typename Maker>
class KeyValueStoreContract : public ::testing::Test {
protected:
    // Declared before the store because members are initialised in order and Make() needs the
    // maker. Destruction runs the other way, so the store closes before the folder that holds its
    // file goes.
    Maker maker;
    std::unique_ptr<KeyValueStore> opened = maker.Make();
};
using Stores = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
// Instantiates each TYPED_TEST of this suite once per maker, so a promise added there must hold
// for both stores. What only a file can promise belongs in SqliteKeyValueStoreTest.
TYPED_TEST_SUITE(KeyValueStoreContract, Stores);

TYPED_TEST(KeyValueStoreContract, SetGetReplaceDelete) {
    // The fixture is a template base, so its members are found only through this->.
    KeyValueStore& store = *this->opened;
    EXPECT_FALSE(store.HasKey("saveKey"));
    store.Set("saveKey", "first");
    EXPECT_TRUE(store.HasKey("saveKey"));
    EXPECT_EQ(store.Get("saveKey"), "first");
    store.Set("saveKey", "second");
    EXPECT_EQ(store.Get("saveKey"), "second");
    store.Set("other", "x");
    store.Delete("saveKey");
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_EQ(store.Get("other"), "x");
    // Deleting what is not there is no error.
    EXPECT_NO_THROW(store.Delete("saveKey"));
}

TYPED_TEST(KeyValueStoreContract, KeepsTextExactly) {
    KeyValueStore& store = *this->opened;
    // Quotes, a semicolon and -- would end or cut short an SQL statement built by pasting the text
    // in. The newline and the multi-byte letters check that the bytes come back unchanged.
    const std::string awkward = std::string("quote ' \" semicolon ; -- ünïcødé\n") + "=+/";
    store.Set("", "");
    store.Set(awkward, awkward);
    EXPECT_TRUE(store.HasKey(""));
    EXPECT_EQ(store.Get(""), "");
    EXPECT_EQ(store.Get(awkward), awkward);
    // Keys are exact: no case folding, no prefix matching.
    EXPECT_FALSE(store.HasKey("SAVEKEY"));
    // Only the longer key is stored, so a lookup that matched by prefix would wrongly find
    // "saveKey" here.
    store.Set("saveKey.damaged", "a");
    EXPECT_FALSE(store.HasKey("saveKey"));
}

TYPED_TEST(KeyValueStoreContract, GetOfAMissingKeyNamesIt) {
    try {
        this->opened->Get("saveKey");
        FAIL() << "expected StorageError";
    } catch (const StorageError& error) {
        // The quotation marks are part of the match, so the message has to set the key off from
        // its own words.
        EXPECT_THAT(error.what(), HasSubstr("\"saveKey\""));
    }
}

class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from folder, so it has to stay declared after it.
    std::filesystem::path file = folder / "storage.sqlite3";

    /// Runs `sql` on the file with SQLite directly and returns the first column of the first row.
    std::string Query(const std::string& sql) const {
        // A connection of its own, so the result shows what the file holds for other readers and
        // not what the store under test remembers.
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        std::string result;
        // A statement that does not compile or yields no row leaves the result empty, so a
        // mistyped query shows up as a failed comparison. The column's text belongs to the
        // statement and is copied into the string before the statement is finalized.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Must come before the close: sqlite3_close refuses a connection that still has
        // statements. Finalizing a null statement does nothing, so the failed case needs no
        // branch.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }
};

TEST_F(SqliteKeyValueStoreTest, EntriesSurviveReopening) {
    {
        // The inner block closes this store before the next one opens.
        platform::SqliteKeyValueStore store(file);
        store.Set("saveKey", "AAAA");
        store.Set("gone", "x");
        store.Delete("gone");
    }
    platform::SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.Get("saveKey"), "AAAA");
    EXPECT_FALSE(reopened.HasKey("gone"));
}

TEST_F(SqliteKeyValueStoreTest, UsesTheDocumentedTableInWriteAheadLogMode) {
    platform::SqliteKeyValueStore store(file);
    store.Set("saveKey", "text");
    // Write-ahead-log mode is recorded in the database file, so a second connection reports it
    // too.
    EXPECT_EQ(Query("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Query("SELECT value FROM entries WHERE key = 'saveKey'"), "text");
    // SQLite keeps the text of the CREATE TABLE statement as written, so even a change of spacing
    // between these columns fails the match.
    EXPECT_THAT(Query("SELECT sql FROM sqlite_master WHERE name = 'entries'"),
                HasSubstr("key TEXT PRIMARY KEY, value TEXT NOT NULL"));
}

TEST_F(SqliteKeyValueStoreTest, AKilledProcessLosesNothingAlreadySet) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The store is never closed: the process dies the hard way right after the writes.
        auto* store = new platform::SqliteKeyValueStore(file);
        for (int i = 0; i < 20; ++i) store->Set("key" + std::to_string(i), std::to_string(i));
        store->Set("saveKey", "last");
        // SIGKILL cannot be caught, so no destructor runs and SQLite gets no chance to fold its
        // log into the database. Reopening has to recover whatever stands only in the log.
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that got as far as _exit would not count as signalled, so this makes sure the writes
    // were followed by a kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    platform::SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.Get("saveKey"), "last");
    // The loop runs from 0 to 19, so this is the last write before "saveKey".
    EXPECT_EQ(reopened.Get("key19"), "19");
}

/// Opens the store at `file` and makes sure it can be written; "" when it can, else the fault
/// and the message as "fault: message".
std::string OpenForWriting(
    const std::filesystem::path& file,
    std::chrono::milliseconds lockWait = SqliteKeyValueStore::kDefaultLockWait) {
    // One try covers opening, checking and writing, so a fault at any of these stages is reported
    // in the same form. On success the entry "saveKey" in the file is left holding "written".
    // Exceptions other than StorageError pass through to the caller.
    try {
        SqliteKeyValueStore store(file, lockWait);
        store.CheckWritable();
        store.Set("saveKey", "written");
        return "";
    } catch (const StorageError& error) {
        return std::to_string(static_cast<int>(error.Fault())) + ": " + error.what();
    }
}

std::string Fault(StorageFault fault) {
    // Must keep the form OpenForWriting uses, as tests compare the two: a fault whose enumerator
    // is 2 gives "2: " on both sides.
    return std::to_string(static_cast<int>(fault)) + ": ";
}

TEST_F(SqliteKeyValueStoreTest, FilesThatAreNoStoreAreUnreadableAndKeptAsTheyAre) {
    // A store with an entry, for the cut-short copies.
    { SqliteKeyValueStore(file).Set("saveKey", std::string(3000, 'A')); }
    // The temporary store above is destroyed at the end of its statement, and closing the last
    // connection folds the log into the database, so these bytes are the whole store.
    const std::string whole = folder.Read("storage.sqlite3");
    struct Case {
        std::string label;
        std::string bytes;
        std::string reason;
    };
    std::string noise(5000, '\0');
    // A fixed sequence, so every run tests the same bytes: 0, then 138, then 25, since 7919 leaves
    // 138 when divided by 251 and 2 * 138 - 251 is 25. It goes through all values from 0 to 250
    // before repeating.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
    // An SQLite header is 100 bytes, so 60 end inside it. With SQLite's default pages of 4096
    // bytes, 5000 keep the first page whole and 904 bytes of the second.
    const std::vector<Case> cases = {
        {"text", "this is a text file, not a database, and long enough to be read",
         "not a database"},
        {"random bytes", noise, "not a database"},
        {"cut inside the header", whole.substr(0, 60), "malformed"},
        {"cut after the first page", whole.substr(0, 5000), "malformed"},
    };
    for (const Case& c : cases) {
        const auto damaged = folder.Write("damaged.sqlite3", c.bytes);
        const std::string result = OpenForWriting(damaged);
        EXPECT_THAT(result, ::testing::StartsWith(Fault(StorageFault::Unreadable))) << c.label;
        EXPECT_THAT(result, HasSubstr(damaged.string() + " cannot be opened")) << c.label;
        EXPECT_THAT(result, HasSubstr(c.reason)) << c.label;
        // Nothing was written over it.
        EXPECT_EQ(folder.Read("damaged.sqlite3"), c.bytes) << c.label;
    }
}

TEST_F(SqliteKeyValueStoreTest, AStoreThatCannotBeWrittenSaysWhichPartAndWhy) {
    { SqliteKeyValueStore(file).Set("saveKey", "stored"); }
    const std::filesystem::path readOnlyFolder = folder / "read-only";
    const std::filesystem::path writableFolder = folder / "writable";
    std::filesystem::create_directories(readOnlyFolder);
    std::filesystem::create_directories(writableFolder);
    std::filesystem::copy_file(file, writableFolder / "storage.sqlite3");
    // Creates a directory that bears the database's own name.
    std::filesystem::create_directories(folder / "folder" / "storage.sqlite3");
    using std::filesystem::perms;
    // The folder is open to everyone, so only the file's own mode can stop the write in this case.
    std::filesystem::permissions(writableFolder, perms::all);
    std::filesystem::permissions(writableFolder / "storage.sqlite3",
                                 perms::owner_read | perms::group_read | perms::others_read);
    // No one may write here, but the execute bits let the other user reach into the folder. It
    // holds no database, so the fault has to come from being unable to create one.
    std::filesystem::permissions(readOnlyFolder, perms::owner_read | perms::owner_exec |
                                                     perms::group_read | perms::group_exec |
                                                     perms::others_read | perms::others_exec);
    struct Case {
        std::string label;
        std::filesystem::path file;
        std::string expected;
    };
    // Each expected text is the complete result, compared for equality: the fault's number, a
    // colon, the path and the reason. Rewording a message in the store means changing it here.
    const std::vector<Case> cases = {
        {"read-only file", writableFolder / "storage.sqlite3",
         Fault(StorageFault::ReadOnly) + (writableFolder / "storage.sqlite3").string() +
             " is read-only"},
        {"read-only folder", readOnlyFolder / "storage.sqlite3",
         Fault(StorageFault::ReadOnly) + (readOnlyFolder / "storage.sqlite3").string() +
             " cannot be written: its folder " + readOnlyFolder.string() + " is read-only"},
        {"a folder in its place", folder / "folder" / "storage.sqlite3",
         Fault(StorageFault::IsFolder) + (folder / "folder" / "storage.sqlite3").string() +
             " is a folder"},
    };
    for (const Case& c : cases) {
        // Root may write anything: the child runs as another user.
        EXPECT_EQ(RunUnprivileged([&] { return OpenForWriting(c.file); }), c.expected) << c.label;
    }
}

TEST_F(SqliteKeyValueStoreTest, ALockHeldByAnotherProcessIsWaitedForOnlyAsLongAsAllowed) {
    { SqliteKeyValueStore(file).Set("saveKey", "stored"); }
    auto holder = HoldWriteLock(file);
    ASSERT_TRUE(holder->Held());

    // The holder keeps the lock until it is killed, so no wait could succeed and the 50 ms have to
    // run out.
    EXPECT_EQ(OpenForWriting(file, 50ms),
              Fault(StorageFault::Locked) + file.string() + " is locked by another process");

    // While the game plays, a save waits a few milliseconds, never seconds.
    SqliteKeyValueStore store(file, 4ms);
    // The store above opened while the lock was held, so opening an existing store must not need
    // the write lock. Only the write is timed.
    const auto start = std::chrono::steady_clock::now();
    try {
        store.Set("saveKey", "new");
        ADD_FAILURE() << "the write got through a held lock";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.Fault(), StorageFault::Locked);
    }
    // Far above the 4 ms allowed, to leave room for a busy machine, yet low enough to fail a wait
    // of seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    // Reading does not wait for a writer in write-ahead-log mode.
    EXPECT_EQ(store.Get("saveKey"), "stored");

    // Once the holder is gone, the same store writes.
    holder->Kill();
    // The store that was refused is used again on purpose: a failed write must not leave it stuck
    // in a transaction.
    store.Set("saveKey", "new");
    EXPECT_EQ(store.Get("saveKey"), "new");
}

TEST_F(SqliteKeyValueStoreTest, AStartingWriterWaitsForALockThatIsSoonGivenBack) {
    { SqliteKeyValueStore(file).Set("saveKey", "stored"); }
    // The child ends, and so gives the lock up, 200 ms after taking it.
    const auto holder = HoldWriteLock(file, 200);
    ASSERT_TRUE(holder->Held());
    // The lock goes after about 200 ms, well within the 2000 ms allowed, so the wait ends in a
    // successful write.
    EXPECT_EQ(OpenForWriting(file, 2000ms), "");
}

TEST_F(SqliteKeyValueStoreTest, TheAfterCommitCallbackRunsOncePerCommitAndNeverForAFailedOne) {
    SqliteKeyValueStore store(file, 4ms);
    int calls = 0;
    store.AfterCommit([&] { ++calls; });
    struct Step {
        const char* what;
        std::function<void()> run;
        // The running total expected after the step, not the calls made by that step alone.
        int calls;
    };
    // Outlives the single steps, because one step takes the lock and a later one gives it back.
    std::unique_ptr<HoldingChild> holder;
    // The order matters, as each step builds on the total and the lock left by those before it.
    // Three commits bring the count to 3, the two refused changes leave it there, and the write
    // after the release makes it 4. Sync runs the callback even with nothing committed, hence 5.
    const Step steps[] = {
        {"a write", [&] { store.Set("saveKey", "first"); }, 1},
        {"a second write", [&] { store.Set("saveKey", "second"); }, 2},
        {"a delete", [&] { store.Delete("saveKey"); }, 3},
        {"another process takes the lock", [&] { holder = HoldWriteLock(file); }, 3},
        {"a write refused by the lock", [&] { EXPECT_THROW(store.Set("k", "v"), StorageError); },
         3},
        {"a delete refused by the lock", [&] { EXPECT_THROW(store.Delete("k"), StorageError); }, 3},
        {"the lock is given back", [&] { holder->Kill(); }, 3},
        {"a write after it", [&] { store.Set("k", "v"); }, 4},
        {"a sync without a commit", [&] { store.Sync(); }, 5},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(calls, step.calls) << step.what;
    }

    // One callback: a new one replaces the old, an empty one removes it.
    int replaced = 0;
    store.AfterCommit([&] { ++replaced; });
    store.Set("k", "w");
    // Still the total from the table above: the replaced callback no longer hears of commits.
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(replaced, 1);
    store.AfterCommit({});
    store.Set("k", "x");
    EXPECT_EQ(replaced, 1);

    // A callback that throws leaves the commit standing, and the caller sees no failure.
    store.AfterCommit([] { throw std::runtime_error("the page's storage is full"); });
    // The callback throws a std::runtime_error, not a StorageError, so the store has to hold back
    // more than its own error type.
    EXPECT_NO_THROW(store.Set("k", "kept"));
    EXPECT_EQ(store.Get("k"), "kept");
}

TEST_F(SqliteKeyValueStoreTest, MoveAsideTakesTheFirstFreeNameWithTheLogFiles) {
    // Writes a database name and its log with matching text, so the checks at the end can tell
    // which pair went where.
    const auto write = [&](const std::string& text) {
        folder.Write("storage.sqlite3", text);
        folder.Write("storage.sqlite3-wal", text + " log");
    };
    write("first");
    EXPECT_EQ(SqliteKeyValueStore::MoveAside(file), folder / "storage.sqlite3.damaged");
    write("second");
    EXPECT_EQ(SqliteKeyValueStore::MoveAside(file), folder / "storage.sqlite3.damaged.1");
    // A name whose log file alone is taken is not free either.
    folder.Write("storage.sqlite3.damaged.2-wal", "someone else's");
    folder.Write("storage.sqlite3", "third");
    // The name ending in .2 is itself unused, but taking it would put this file beside a log that
    // belongs to something else.
    EXPECT_EQ(SqliteKeyValueStore::MoveAside(file), folder / "storage.sqlite3.damaged.3");

    EXPECT_FALSE(std::filesystem::exists(file));
    // SQLite finds a log by the database's name plus -wal, so one left behind would be paired with
    // the fresh store opened below.
    EXPECT_FALSE(std::filesystem::exists(folder / "storage.sqlite3-wal"));
    EXPECT_EQ(folder.Read("storage.sqlite3.damaged"), "first");
    // The suffix comes after the new name, which keeps the log attached to its moved database.
    EXPECT_EQ(folder.Read("storage.sqlite3.damaged-wal"), "first log");
    EXPECT_EQ(folder.Read("storage.sqlite3.damaged.1"), "second");
    EXPECT_EQ(folder.Read("storage.sqlite3.damaged.1-wal"), "second log");
    EXPECT_EQ(folder.Read("storage.sqlite3.damaged.2-wal"), "someone else's");
    EXPECT_EQ(folder.Read("storage.sqlite3.damaged.3"), "third");
    // A fresh store starts where the old one was.
    EXPECT_EQ(OpenForWriting(file), "");
}

TEST_F(SqliteKeyValueStoreTest, AMissingFolderIsAnErrorNamingTheFile) {
    // SQLite creates a missing database file but not the folders above it.
    const std::filesystem::path missing = folder / "no-such-folder" / "storage.sqlite3";
    try {
        platform::SqliteKeyValueStore store(missing);
        FAIL() << "expected StorageError";
    } catch (const StorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr(missing.string()));
    }
}

}  // namespace
