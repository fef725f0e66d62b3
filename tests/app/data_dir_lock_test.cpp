// One writer per data folder: the lock is refused while another process holds it, waited for
// while that process finishes, and gone with a killed holder.
#include "app/data_dir_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/data_dir.h"
#include "child_process.h"
#include "temp_folder.h"

namespace {

using app::DataDirLock;
using namespace std::chrono_literals;

TEST(DataDirLockTest, AnotherProcessHoldingTheFolderKeepsItUntilItIsKilled) {
    TempFolder folder;
    HoldingChild game([&] {
        // Released only by the end of the process: the kernel drops the lock.
        static std::optional<DataDirLock> held;
        held = DataDirLock::Take(folder.Path(), 0ms);
        // Throws instead of using a gtest assertion, because a failure recorded in the child would
        // not reach the parent's test result.
        if (!held) throw std::runtime_error("not taken");
    });
    ASSERT_TRUE(game.Held());
    // Nobody lets go during these 50 ms, so the wait has to end with an empty result and not with
    // an error.
    EXPECT_FALSE(DataDirLock::Take(folder.Path(), 50ms).has_value());
    game.Kill();  // SIGKILL: no destructor runs, the lock file stays
    // The file that is left over does not count as a lock: the next Take succeeds although it
    // exists. Deleting the file by hand is therefore never needed.
    EXPECT_TRUE(std::filesystem::exists(folder / DataDirLock::kFileName));
    EXPECT_TRUE(DataDirLock::Take(folder.Path(), 0ms).has_value());
}

TEST(DataDirLockTest, ALockGivenBackWithinTheWaitIsTaken) {
    TempFolder folder;
    HoldingChild command(
        [&] {
            // Static, so that the lock outlives this function and is held until the child gives it
            // up or ends.
            static std::optional<DataDirLock> held;
            held = DataDirLock::Take(folder.Path(), 0ms);
            if (!held) throw std::runtime_error("not taken");
        },
        150);
    ASSERT_TRUE(command.Held());
    // Succeeds only if the child lets go before kWait is over; with a wait of 0 ms, as in the
    // other tests, the lock could still be held.
    EXPECT_TRUE(DataDirLock::Take(folder.Path(), DataDirLock::kWait).has_value());
}

TEST(DataDirLockTest, OneHolderAtATimeInOneProcessToo) {
    TempFolder folder;
    std::optional<DataDirLock> first = DataDirLock::Take(folder.Path(), 0ms);
    ASSERT_TRUE(first.has_value());
    // POSIX record locks belong to the process and would be granted a second time here, so a
    // change to such locks would fail this check.
    EXPECT_FALSE(DataDirLock::Take(folder.Path(), 0ms).has_value());
    first.reset();
    EXPECT_TRUE(DataDirLock::Take(folder.Path(), 0ms).has_value());
}

TEST(DataDirLockTest, AFolderThatCannotHoldTheLockFileIsNamed) {
    TempFolder folder;
    // A folder with the lock file's name cannot be opened as a file for writing, whichever user
    // runs the test.
    std::filesystem::create_directories(folder / "in-the-way" / DataDirLock::kFileName);
    try {
        DataDirLock::Take(folder / "in-the-way", 0ms);
        ADD_FAILURE() << "expected an error";
    } catch (const app::DataDirError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the lock file " + (folder / "in-the-way" / DataDirLock::kFileName).string() +
                      " is a folder");
    }
    const auto readOnly = folder / "read-only";
    std::filesystem::create_directories(readOnly);
    std::filesystem::permissions(readOnly,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // Root could write despite the missing bits, so the attempt runs as another user. The outcome
    // comes back as a string, and an unexpected success shows as "taken" in the comparison.
    EXPECT_EQ(RunUnprivileged([&]() -> std::string {
                  try {
                      DataDirLock::Take(readOnly, 0ms);
                      return "taken";
                  } catch (const app::DataDirError& error) {
                      return error.what();
                  }
              }),
              "the data folder " + readOnly.string() + " is read-only");
}

}  // namespace
