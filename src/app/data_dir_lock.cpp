/*
 * Holds a folder for one process at a time through a flock on a file in it. Take opens the file,
 * then tries the lock without blocking until it succeeds or the time runs out. The lock lives as
 * long as the descriptor, which has exactly one owner: moving hands it on and leaves -1 behind.
 */
#include "app/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "app/data_dir.h"
#include "platform/core/printable_text.h"

namespace app {

std::optional<DataDirLock> DataDirLock::Take(const std::filesystem::path& folder,
                                             std::chrono::milliseconds wait) {
    const std::filesystem::path file = folder / kFileName;
    // flock needs no write access, so a lock file left read-only still serves. O_CLOEXEC: a
    // program started from the game must not hold the folder after the game ends.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS)
            throw DataDirError("the data folder " + platform::Printable(folder.string()) +
                               " is read-only");
        if (error == EISDIR)
            throw DataDirError("the lock file " + platform::Printable(file.string()) +
                               " is a folder");
        throw DataDirError("cannot open the lock file " + platform::Printable(file.string()) +
                           ": " + std::strerror(error));
    }
    // Owns the descriptor from here on, so the throw and the timeout below close it too.
    DataDirLock lock(descriptor);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return lock;
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw DataDirError("cannot lock " + platform::Printable(file.string()) + ": " +
                               std::strerror(errno));
        // Checked after an attempt, so a wait of zero still tries once. With 25 ms the attempts
        // fall at about 0, 10, 20 and 30 ms.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is given up before the other is taken over.
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    // Closing the only descriptor of the open file releases the lock.
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace app
