// A second process for tests of what the data folder does when someone else holds it: a child
// that takes a lock and keeps it until it is killed, or runs a piece of code as a user who may
// not write what root may.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

/// The user a child runs as when the tests run as root: root may write anything, so read-only
/// files and folders mean something only to another user.
inline constexpr uid_t kUnprivilegedUser = 65534;

/// Becomes kUnprivilegedUser when running as root; returns false when that fails.
inline bool DropRoot() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedUser) == 0 &&
           ::setuid(kUnprivilegedUser) == 0;
}

/// A child process running `hold` (take a lock, say) that then stays until it is killed, or
/// until `holdMilliseconds` have passed when that is given; the constructor returns once `hold`
/// is done. The child is killed with SIGKILL, as a crashed game would be, when the object goes
/// or Kill is called.
class HoldingChild {
public:
    /// Forks; the child runs `hold` and reports whether it threw. Held() tells.
    explicit HoldingChild(const std::function<void()>& hold, int holdMilliseconds = -1) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            char result = 'y';
            try {
                hold();
            } catch (...) {
                result = 'n';
            }
            (void)!::write(ready[1], &result, 1);
            if (holdMilliseconds >= 0) {
                ::usleep(static_cast<useconds_t>(holdMilliseconds) * 1000);
                ::_exit(0);
            }
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char result = 'n';
        if (pid_ > 0 && ::read(ready[0], &result, 1) == 1) held_ = result == 'y';
        ::close(ready[0]);
    }
    ~HoldingChild() { Kill(); }
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    /// Whether `hold` ran to its end in the child.
    bool Held() const { return held_; }
    /// Kills the child with SIGKILL and waits for it to end.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

/// A child that holds the write lock of the SQLite database `file` (as another program writing
/// to the store would) until it is killed, or for `holdMilliseconds` when that is given.
inline std::unique_ptr<HoldingChild> HoldWriteLock(const std::filesystem::path& file,
                                                   int holdMilliseconds = -1) {
    return std::make_unique<HoldingChild>(
        [&] {
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw std::runtime_error("the write lock was not taken");
        },
        holdMilliseconds);
}

/// Runs `body` in a child process as kUnprivilegedUser (when the tests run as root) and returns
/// the text it gives back, or "child failed: ..." when it could not run.
inline std::string RunUnprivileged(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "child failed: no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        try {
            result = DropRoot() ? body() : "child failed: cannot drop root";
        } catch (const std::exception& error) {
            result = std::string("child failed: ") + error.what();
        }
        (void)!::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}
