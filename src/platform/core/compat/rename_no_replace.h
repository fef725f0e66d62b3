// Renaming a file without ever replacing one of the new name, on every system the game runs on.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace platform::compat {

/// Renames `from` to `to` unless something is called `to` already; returns 0, or -1 with errno
/// set (EEXIST when the name is taken).
inline int RenameNoReplace(const char* from, const char* to) {
#if defined(__EMSCRIPTEN__)
    // The browser's file system has no such flag; it has one process with one thread, so nothing
    // can take the name between the look and the rename.
    if (::access(to, F_OK) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
#else
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
}

}  // namespace platform::compat
