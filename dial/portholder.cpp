// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/portholder.h"

#include "dial/directory.h"
#include "dial/filedescriptor.h"
#include "dial/procfiles.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dial {

namespace {

// Whether a descriptor of pid's satisfies wanted (given its fstat).
template<typename Wanted>
bool hasOpen(const QByteArray &pid, const Wanted &wanted)
{
    // Checks each entry of /proc/PID/fd through the Directory class's nextFile. A directory that
    // cannot be opened, because the process is gone or unreadable, counts as having nothing open.
    Directory fds(("/proc/" + pid + "/fd").constData());
    if (!fds)
        return false;
    struct stat st{};
    while (fds.nextFile(st)) {
        if (wanted(st))
            return true;
    }
    return false;
}

} // namespace

namespace {

// The processes /proc/locks names as owners of a flock(2) lock on (dev, ino).
QList<pid_t> flockOwners(dev_t dev, ino_t ino)
{
    // Reads /proc/locks, up to 8 MiB. In a line like the one below, field 4 is the pid, and field
    // 5 is major:minor:inode, with major and minor in hex and the inode in decimal; the example
    // gives pid 1234 on makedev(0, 5), inode 87. In a waiting lock's line, field 1 is "->", so
    // that line is skipped. This process's own pid is never returned.
    QList<pid_t> owners;
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"; a waiting lock's line
    // has "->" after its number.
    const QByteArray locks = readSmallFile("/proc/locks", 8 << 20);
    for (const QByteArray &line : locks.split('\n')) {
        const QByteArrayList fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK")
            continue;
        const QByteArrayList node = fields.at(5).split(':');
        bool ok[4] = {};
        const pid_t pid = fields.at(4).toInt(&ok[0]);
        if (node.size() != 3)
            continue;
        const unsigned devMajor = node.at(0).toUInt(&ok[1], 16);
        const unsigned devMinor = node.at(1).toUInt(&ok[2], 16);
        const qulonglong inode = node.at(2).toULongLong(&ok[3]);
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || pid <= 0 || makedev(devMajor, devMinor) != dev || inode != ino)
            continue;
        if (pid != ::getpid())
            owners.append(pid);
    }
    return owners;
}

} // namespace

// Returns the first flock owner that still has a descriptor on the same dev and inode. The first
// match wins; 0 when none matches.
pid_t flockHolder(dev_t dev, ino_t ino)
{
    for (const pid_t pid : flockOwners(dev, ino)) {
        if (hasOpen(QByteArray::number(pid), [&](const struct stat &st) { return st.st_dev == dev && st.st_ino == ino; }))
            return pid;
    }
    return 0;
}

// Returns the first flock owner whose /proc/PID entry still exists, without looking into its
// descriptors.
pid_t flockLocker(dev_t dev, ino_t ino)
{
    for (const pid_t pid : flockOwners(dev, ino)) {
        struct stat st{};
        if (::stat(("/proc/" + QByteArray::number(pid)).constData(), &st) == 0)
            return pid;
    }
    return 0;
}

// Compares each command name with "kuvora-portkeeper" cut to 15 bytes, because /proc shortens it.
// A match counts only if its parent pid, read from the status file, is also in processes. That
// parent goes to *program when program is not null.
pid_t portKeeperOf(const QList<pid_t> &processes, pid_t *program)
{
    for (const pid_t pid : processes) {
        // The command name as /proc shortens it, to 15 bytes.
        if (commandName(pid) != QByteArray("kuvora-portkeeper").left(15))
            continue;
        const QByteArray status = readSmallFile("/proc/" + QByteArray::number(pid) + "/status", 1 << 16);
        const qsizetype at = status.indexOf("\nPPid:");
        if (at < 0)
            continue;
        // Takes the text from after "\nPPid:" up to the next newline, trimmed; for example,
        // "PPid:\t4321" gives 4321. The search starts at at+1 so that it finds the newline that
        // ends this line.
        const pid_t parent = pid_t(status.mid(at + 6, status.indexOf('\n', at + 1) - at - 6).trimmed().toInt());
        if (parent > 0 && processes.contains(parent)) {
            if (program)
                *program = parent;
            return pid;
        }
    }
    return 0;
}

// Walks the numeric entries of /proc, skipping this process, and keeps each pid that has a
// character device open whose st_rdev equals rdev.
QList<pid_t> processesWithOpen(dev_t rdev)
{
    QList<pid_t> found;
    Directory proc("/proc");
    if (!proc)
        return found;
    const pid_t self = ::getpid();
    while (const char *name = proc.next()) {
        bool number = false;
        const pid_t pid = pid_t(QByteArray(name).toInt(&number));
        if (!number || pid <= 0 || pid == self)
            continue;
        if (hasOpen(QByteArray(name), [&](const struct stat &st) { return S_ISCHR(st.st_mode) && st.st_rdev == rdev; }))
            found.append(pid);
    }
    return found;
}

// False when /proc has no entry in the mount table or when procHidesProcesses finds it hiding
// other users' processes.
bool procShowsEveryProcess()
{
    const QList<QByteArrayList> mounted = mountInfo("/proc");
    return !mounted.isEmpty() && !procHidesProcesses(mounted, "/proc");
}

// Reads comm, up to 64 bytes, and trims its trailing newline.
QByteArray commandName(pid_t pid)
{
    return readSmallFile("/proc/" + QByteArray::number(pid) + "/comm", 64).trimmed();
}

} // namespace dial
