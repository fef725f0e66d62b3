// The data folder's writer lock: one game, or one `save set`/`save reset`, at a time.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace app {

/// An advisory lock (flock) on the file `prospector.lock` in the data folder, held from Take
/// until the object goes. The kernel drops it when the process ends however it ends, so a
/// killed game never leaves the folder locked; the file itself stays and means nothing.
class DataDirLock {
public:
    /// The lock file's name in the data folder.
    static constexpr const char* kFileName = "prospector.lock";
    /// How long a command waits for the lock: long enough for a `save set` or `save reset` to
    /// finish, far too short for a game to end.
    static constexpr std::chrono::milliseconds kWait{1000};

    /// Takes the lock of `folder`, waiting up to `wait` for another process to give it up;
    /// nothing when it is still held then. Throws DataDirError naming the folder when the lock
    /// file cannot be opened (a read-only folder, a folder in the lock file's place).
    static std::optional<DataDirLock> Take(const std::filesystem::path& folder,
                                           std::chrono::milliseconds wait);

    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    /// Gives the lock up.
    ~DataDirLock();

private:
    explicit DataDirLock(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = -1;
};

}  // namespace app
