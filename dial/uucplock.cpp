// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/uucplock.h"

#include "dial/filedescriptor.h"

#include <QList>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dial {

pid_t uucpLockPid(QByteArrayView content)
{
    // Neither style is longer; anything longer is no lock file of theirs.
    constexpr qsizetype Longest = 64;
    if (content.isEmpty() || content.size() > Longest)
        return 0;
    // A zero byte can only be part of the binary form: the decimal one would
    // be read up to it and the rest ignored.
    if (!content.contains('\0')) {
        bool ok = false;
        const long ascii = content.trimmed().toLong(&ok);
        if (ok)
            return ascii > 0 && ascii <= INT_MAX ? pid_t(ascii) : 0;
    }
    if (content.size() == 4) {
        std::int32_t binary = 0;
        std::memcpy(&binary, content.data(), sizeof binary);
        return binary > 0 ? pid_t(binary) : 0;
    }
    return 0;
}

namespace {

// Whether pid is a process that runs: one that has ended and waits to be
// reaped (state Z, or X on its way out) holds nothing.
bool runs(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    FileDescriptor file(::open(("/proc/" + QByteArray::number(pid) + "/stat").constData(),
                               O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!file)
        return true; // no /proc to say otherwise
    std::array<char, 1024> buffer{};
    ssize_t size;
    do {
        size = ::read(file.get(), buffer.data(), buffer.size());
    } while (size < 0 && errno == EINTR);
    if (size <= 0)
        return true;
    // "pid (command name) state ...": the name may hold anything, ")" included.
    const QByteArrayView stat(buffer.data(), size);
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return true;
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

} // namespace

QByteArrayList uucpLockNames(const QByteArray &devicePath)
{
    QByteArrayList names;
    const QByteArray last = devicePath.mid(devicePath.lastIndexOf('/') + 1);
    if (!last.isEmpty())
        names.append(last);
    const QByteArray dev = "/dev/";
    if (devicePath.startsWith(dev)) {
        QByteArray below = devicePath.mid(dev.size());
        below.replace('/', '_');
        if (!below.isEmpty() && !names.contains(below))
            names.append(below);
    }
    return names;
}

std::optional<UucpLock> uucpLockHolder(const QByteArrayList &deviceNames, const QByteArrayList &folders)
{
    for (const QByteArray &name : deviceNames) {
        if (auto holder = uucpLockHolder(name, folders))
            return holder;
    }
    return std::nullopt;
}

std::optional<UucpLock> uucpLockHolder(const QByteArray &deviceName, const QByteArrayList &folders)
{
    if (deviceName.isEmpty() || deviceName.contains('/') || deviceName.contains('\0'))
        return std::nullopt;
    const QByteArray fileName = "LCK.." + deviceName;
    QList<std::pair<dev_t, ino_t>> seen;
    for (const QByteArray &folder : folders) {
        FileDescriptor dir(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat dirStat{};
        if (!dir || ::fstat(dir.get(), &dirStat) != 0)
            continue;
        const std::pair<dev_t, ino_t> identity{dirStat.st_dev, dirStat.st_ino};
        if (seen.contains(identity))
            continue;
        seen.append(identity);

        FileDescriptor file(::openat(dir.get(), fileName.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        struct stat fileStat{};
        if (!file || ::fstat(file.get(), &fileStat) != 0 || !S_ISREG(fileStat.st_mode))
            continue;
        std::array<char, 128> buffer{};
        ssize_t size;
        do {
            size = ::read(file.get(), buffer.data(), buffer.size());
        } while (size < 0 && errno == EINTR);
        if (size <= 0)
            continue;
        const pid_t pid = uucpLockPid(QByteArrayView(buffer.data(), size));
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (runs(pid))
            return UucpLock{folder + '/' + fileName, pid};
    }
    return std::nullopt;
}

} // namespace dial
