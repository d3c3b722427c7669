// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/modemline.h"

#include "dial/filedescriptor.h"

#include <QByteArrayList>
#include <QByteArrayView>

#include <array>
#include <cerrno>
#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dial {

namespace {

// Majors fixed by the kernel's device list (Documentation/admin-guide/devices.txt).
constexpr unsigned TtyMajor = 4;             // virtual consoles 0-63, then 8250 UARTs
constexpr unsigned LastVirtualConsole = 63;
constexpr unsigned AuxTtyMajor = 5;          // /dev/tty, /dev/console, /dev/ptmx
constexpr unsigned FirstPtySlaveMajor = 136; // Unix98 pseudo-terminal slaves: 136-143
constexpr unsigned LastPtySlaveMajor = 143;

// A file of /proc, read whole (up to a bound).
QByteArray readProcFile(int dirFd, const char *name)
{
    FileDescriptor file(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    QByteArray content;
    if (!file)
        return content;
    std::array<char, 4096> buffer{};
    constexpr qsizetype Bound = 1 << 20;
    while (content.size() < Bound) {
        const ssize_t size = ::read(file.get(), buffer.data(), buffer.size());
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            break;
        content.append(buffer.data(), size);
    }
    return content;
}

// A /proc that hides other users' processes cannot say whose terminal a
// pseudo-terminal is.
bool procHidesProcesses()
{
    FileDescriptor self(::open("/proc/self", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!self)
        return true;
    const QByteArray mounts = readProcFile(self.get(), "mountinfo");
    for (const QByteArray &line : mounts.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5 || fields.at(4) != "/proc")
            continue;
        for (const QByteArray &field : fields) {
            for (const QByteArray &option : field.split(',')) {
                if ((option.startsWith("hidepid=") && option != "hidepid=0" && option != "hidepid=off")
                    || option == "subset=pid")
                    return true;
            }
        }
    }
    return false;
}

// The tty_nr of /proc/<pid>/stat, in the kernel's own encoding of a device number.
bool sameTty(unsigned long long ttyNr, dev_t rdev)
{
    const unsigned ttyMajor = unsigned((ttyNr >> 8) & 0xfff);
    const unsigned ttyMinor = unsigned((ttyNr & 0xff) | ((ttyNr >> 12) & 0xfff00));
    return ttyNr != 0 && ttyMajor == major(rdev) && ttyMinor == minor(rdev);
}

} // namespace

bool isPseudoTerminalSlave(dev_t rdev)
{
    return major(rdev) >= FirstPtySlaveMajor && major(rdev) <= LastPtySlaveMajor;
}

bool isSessionTerminal(dev_t rdev)
{
    if (procHidesProcesses())
        return true;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return true;
    bool found = false;
    bool sawSelf = false;
    const QByteArray self = QByteArray::number(::getpid());
    while (const dirent *entry = ::readdir(proc)) {
        const QByteArrayView name(entry->d_name);
        if (name.isEmpty() || name.front() < '1' || name.front() > '9')
            continue;
        sawSelf = sawSelf || name == self;
        const QByteArray stat = readProcFile(::dirfd(proc), (name.toByteArray() + "/stat").constData());
        // After the command name in parentheses, which may hold anything:
        // state ppid pgrp session tty_nr ...
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 5)
            continue;
        bool ok = false;
        const unsigned long long ttyNr = fields.at(4).toULongLong(&ok);
        if (ok && sameTty(ttyNr, rdev)) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    // A /proc of another pid namespace does not show this process: it cannot tell either.
    return found || !sawSelf;
}

OpenFailure judgeModemLine(const struct stat &st, const QByteArray &sysfs)
{
    const auto refuse = [](Refusal rule) {
        OpenFailure why;
        why.error = OpenError::NotAModemLine;
        why.refusal = rule;
        return why;
    };
    if (!S_ISCHR(st.st_mode)) {
        OpenFailure why;
        why.error = OpenError::NotATerminal;
        why.err = S_ISDIR(st.st_mode) ? EISDIR : ENOTTY;
        return why;
    }

    const unsigned devMajor = major(st.st_rdev);
    const unsigned devMinor = minor(st.st_rdev);
    if (devMajor == TtyMajor && devMinor <= LastVirtualConsole)
        return refuse(Refusal::VirtualConsole);
    if (devMajor == AuxTtyMajor && devMinor == 0)
        return refuse(Refusal::OwnTerminal);
    if (devMajor == AuxTtyMajor && devMinor == 1)
        return refuse(Refusal::Console);
    if (devMajor == AuxTtyMajor && devMinor == 2)
        return refuse(Refusal::PtyMultiplexer);
    if (isPseudoTerminalSlave(st.st_rdev))
        return isSessionTerminal(st.st_rdev) ? refuse(Refusal::SessionTerminal) : OpenFailure{};

    // sysfs lists every character device by number, whatever its name in
    // /dev (a link, a bind mount, a node made by hand).
    const QByteArray entry = sysfs + "/dev/char/" + QByteArray::number(devMajor) + ':' + QByteArray::number(devMinor);
    char target[PATH_MAX];
    const ssize_t size = ::readlink((entry + "/subsystem").constData(), target, sizeof target);
    if (size <= 0)
        return refuse(Refusal::Unvouched);
    if (!QByteArrayView(target, size).endsWith("/tty")) {
        OpenFailure why;
        why.error = OpenError::NotATerminal;
        why.err = ENOTTY;
        return why;
    }
    struct stat device{};
    if (::stat((entry + "/device").constData(), &device) != 0)
        return refuse(Refusal::NoSerialHardware);
    return {};
}

} // namespace dial
