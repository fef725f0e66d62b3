// The storage service: the same contract for the memory store and the SQLite store, and what
// only the file store promises (it keeps entries across opens and a killed process).
#include "platform/storage/key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

using platform::KeyValueStore;
using platform::StorageError;
using ::testing::HasSubstr;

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
    Maker maker;
    std::unique_ptr<KeyValueStore> store = maker.Make();
};
using Stores = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
TYPED_TEST_SUITE(KeyValueStoreContract, Stores);

TYPED_TEST(KeyValueStoreContract, SetGetReplaceDelete) {
    KeyValueStore& store = *this->store;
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
    KeyValueStore& store = *this->store;
    const std::string awkward = std::string("quote ' \" semicolon ; -- ünïcødé\n") + "=+/";
    store.Set("", "");
    store.Set(awkward, awkward);
    EXPECT_TRUE(store.HasKey(""));
    EXPECT_EQ(store.Get(""), "");
    EXPECT_EQ(store.Get(awkward), awkward);
    // Keys are exact: no case folding, no prefix matching.
    EXPECT_FALSE(store.HasKey("SAVEKEY"));
    store.Set("saveKey.damaged", "a");
    EXPECT_FALSE(store.HasKey("saveKey"));
}

TYPED_TEST(KeyValueStoreContract, GetOfAMissingKeyNamesIt) {
    try {
        this->store->Get("saveKey");
        FAIL() << "expected StorageError";
    } catch (const StorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"saveKey\""));
    }
}

class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path file = folder / "storage.sqlite3";

    /// Runs `sql` on the file with SQLite directly and returns the first column of the first row.
    std::string Query(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }
};

TEST_F(SqliteKeyValueStoreTest, EntriesSurviveReopening) {
    {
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
    EXPECT_EQ(Query("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Query("SELECT value FROM entries WHERE key = 'saveKey'"), "text");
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
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    platform::SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.Get("saveKey"), "last");
    EXPECT_EQ(reopened.Get("key19"), "19");
}

TEST_F(SqliteKeyValueStoreTest, AFileThatIsNoDatabaseIsAnErrorNamingIt) {
    folder.Write("storage.sqlite3",
                 "this is a text file, not a database, and long enough to be read");
    try {
        platform::SqliteKeyValueStore store(file);
        FAIL() << "expected StorageError";
    } catch (const StorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr(file.string()));
    }
    // Nothing was written over it.
    EXPECT_THAT(folder.Read("storage.sqlite3"), HasSubstr("not a database"));
}

TEST_F(SqliteKeyValueStoreTest, AMissingFolderIsAnErrorNamingTheFile) {
    const std::filesystem::path missing = folder / "no-such-folder" / "storage.sqlite3";
    try {
        platform::SqliteKeyValueStore store(missing);
        FAIL() << "expected StorageError";
    } catch (const StorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr(missing.string()));
    }
}

}  // namespace
