// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dial {

// A directory read entry by entry, closed however its reader leaves: the
// walks through /proc and through a process's /proc/<pid>/fd.
class Directory final
{
public:
    explicit Directory(const char *path) : dir(::opendir(path)) {}
    // path relative to the directory open as parentFd.
    Directory(int parentFd, const char *path)
    {
        const int fd = ::openat(parentFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && !(dir = ::fdopendir(fd)))
            ::close(fd);
    }
    ~Directory()
    {
        if (dir)
            ::closedir(dir);
    }
    Directory(const Directory &) = delete;
    Directory &operator=(const Directory &) = delete;

    explicit operator bool() const { return dir != nullptr; }
    int fd() const { return ::dirfd(dir); }

    // The next entry's name; nullptr after the last.
    const char *next()
    {
        const dirent *entry = ::readdir(dir);
        return entry ? entry->d_name : nullptr;
    }

    // The status of the next entry's file, its link followed, skipping
    // names that start with a dot and entries that cannot be followed; in
    // /proc/<pid>/fd, the file that each descriptor of the process has open.
    // false after the last.
    bool nextFile(struct stat &st)
    {
        while (const char *name = next()) {
            if (name[0] != '.' && ::fstatat(fd(), name, &st, 0) == 0)
                return true;
        }
        return false;
    }

private:
    DIR *dir = nullptr;
};

} // namespace dial
