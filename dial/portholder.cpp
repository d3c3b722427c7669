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

pid_t flockHolder(dev_t dev, ino_t ino)
{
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
        if (pid != ::getpid()
            && hasOpen(QByteArray::number(pid), [&](const struct stat &st) { return st.st_dev == dev && st.st_ino == ino; }))
            return pid;
    }
    return 0;
}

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

bool procShowsEveryProcess()
{
    const QList<QByteArrayList> mounted = mountInfo("/proc");
    return !mounted.isEmpty() && !procHidesProcesses(mounted, "/proc");
}

QByteArray commandName(pid_t pid)
{
    return readSmallFile("/proc/" + QByteArray::number(pid) + "/comm", 64).trimmed();
}

} // namespace dial
