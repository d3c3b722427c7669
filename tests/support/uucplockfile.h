// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The contents of UUCP lock files as minicom, cu and their kin write them.

// HDB style: the pid in ten columns and a line feed.
inline QByteArray asciiLock(pid_t pid)
{
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

// The older style: the pid as a binary int of four bytes.
inline QByteArray binaryLock(pid_t pid)
{
    const std::int32_t value = pid;
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// A pid that no process has any more.
inline pid_t deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The system's lock file for a device: /run/lock/LCK.. and the name of the
// device that its path leads to.
inline QByteArray lockFileFor(const QString &device)
{
    return "/run/lock/LCK.." + QFileInfo(QFileInfo(device).canonicalFilePath()).fileName().toLocal8Bit();
}

inline QByteArray lockdevFileFor(const QString &device)
{
    QByteArray below = QFileInfo(device).canonicalFilePath().toLocal8Bit().mid(int(sizeof "/dev/" - 1));
    below.replace('/', '_');
    return "/run/lock/LCK.." + below;
}

// A UUCP lock file for the length of one test, removed again after. Only a
// file this object created is removed: one that was there before is left alone.
class LockFile final
{
public:
    // lockdev's name: the device's path below /dev with "_" for "/" (LCK..pts_7).
    enum Naming { LastPart, LockdevName };
    explicit LockFile(const QString &device, Naming naming = LastPart)
        : path(naming == LastPart ? lockFileFor(device) : lockdevFileFor(device))
    {
    }
    ~LockFile()
    {
        if (written)
            ::unlink(path.constData());
    }
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Empty when written; otherwise why the test cannot run here.
    QString write(const QByteArray &content)
    {
        if (::access("/run/lock", W_OK) != 0)
            return QStringLiteral("/run/lock is not writable here");
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return QStringLiteral("cannot create %1: %2").arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno)));
        written = true;
        const bool complete = ::write(fd, content.constData(), size_t(content.size())) == content.size();
        ::close(fd);
        return complete ? QString() : QStringLiteral("short write to the lock file");
    }

private:
    QByteArray path;
    bool written = false;
};
