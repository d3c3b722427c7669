// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "support/portstate.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstring>

#include <termios.h>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

bool sameSettings(const termios &a, const termios &b)
{
    // The fields are compared one by one rather than with one memcmp of the whole struct, so bytes
    // outside these fields never count; the speeds are read through cfgetispeed and cfgetospeed.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
        && a.c_line == b.c_line && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0
        && cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

int exclusiveMode(int fd)
{
    int exclusive = -1;
    // The -1 preset and the failed-ioctl branch both give -1, for example when fd is not a
    // terminal.
    return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
}

bool portGivenBack(int fd, const termios &before)
{
    termios now{};
    // The && chain reads the settings only when the port is not exclusive; a failure at either
    // step gives false.
    return exclusiveMode(fd) == 0 && ::tcgetattr(fd, &now) == 0 && sameSettings(now, before);
}

QList<int> holdersOf(const QByteArray &path)
{
    struct stat device{};
    // A path that cannot be stat'ed has no holders, so the result is an empty list.
    if (::stat(path.constData(), &device) != 0)
        return {};
    QList<int> holders;
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        pid.toInt(&number);
        // This skips /proc entries that are not numbers, such as "self", and this process itself.
        if (!number || pid == self)
            continue;
        const QString fds = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        // QDir::System is added so that entries leading to device nodes are listed; the other
        // filters alone leave them out.
        for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat st{};
            if (::stat(QFile::encodeName(fds + u'/' + fd).constData(), &st) == 0 && S_ISCHR(st.st_mode)
                && st.st_rdev == device.st_rdev && st.st_dev == device.st_dev && st.st_ino == device.st_ino) {
                // One matching descriptor is enough, so each pid appears once, however many times
                // it opened the device.
                holders.append(pid.toInt());
                break;
            }
        }
    }
    return holders;
}

QStringList openDescriptors()
{
    QStringList descriptors;
    const QString fds = QStringLiteral("/proc/self/fd");
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[PATH_MAX];
        // readlink adds no NUL byte, so the text is built from the returned size. A failed
        // readlink, for example because the descriptor has just closed, is skipped.
        const ssize_t size = ::readlink(QFile::encodeName(fds + u'/' + fd).constData(), target, sizeof target);
        if (size < 0)
            continue;
        const QByteArray what(target, size);
        // Targets under /proc/ drop the listing's own directory descriptor, which is opened only
        // for this scan.
        if (what != "anon_inode:[eventfd]" && !what.startsWith("/proc/"))
            descriptors.append(fd + QStringLiteral(" -> ") + QString::fromLocal8Bit(what));
    }
    return descriptors;
}

int openDescriptorCount()
{
    // The count uses the same exclusions, so counts taken before and after a dial can be compared.
    return int(openDescriptors().size());
}
