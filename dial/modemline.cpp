// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/modemline.h"

#include "dial/directory.h"
#include "dial/filedescriptor.h"
#include "dial/procfiles.h"

#include <QByteArrayList>
#include <QByteArrayView>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The inode number of the initial pid namespace, fixed by the kernel
// (PROC_PID_INIT_INO): every other pid namespace has another.
constexpr ino_t InitialPidNamespace = 0xEFFFFFFCU;

// Whether dev is the device of a devpts file system mounted here: one
// instance of the pseudo-terminals, whose numbers others repeat.
bool isDevptsInstance(const QList<QByteArrayList> &mounted, dev_t dev)
{
    for (const QByteArrayList &fields : mounted) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const qsizetype separator = fields.indexOf("-");
        if (separator < 0 || separator + 1 >= fields.size() || fields.at(separator + 1) != "devpts")
            continue;
        const QByteArrayList number = fields.value(2).split(':');
        bool majorOk = false;
        bool minorOk = false;
        if (number.size() == 2 && makedev(number.at(0).toUInt(&majorOk), number.at(1).toUInt(&minorOk)) == dev
            && majorOk && minorOk)
            return true;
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

// Whether a process, whose controlling terminal has the number of the line
// judged, has it on another devpts instance: it holds that terminal open only
// there. A process that holds it open nowhere cannot show its instance.
bool terminalOnOtherInstance(int procFd, const QByteArray &pid, dev_t rdev, dev_t instance)
{
    Directory fds(procFd, (pid + "/fd").constData());
    if (!fds)
        return false;
    bool elsewhere = false;
    bool here = false;
    struct stat st{};
    while (fds.nextFile(st)) {
        if (S_ISCHR(st.st_mode) && st.st_rdev == rdev)
            (st.st_dev == instance ? here : elsewhere) = true;
    }
    return elsewhere && !here;
}

enum class Session { None, Found, CannotTell };

// The controlling terminal (tty_nr) of the process pid, from its stat in the
// /proc open as procFd. Read with one call into a buffer of its own and only
// as far as that field: the walk reads every process's.
bool controllingTerminal(int procFd, const char *pid, unsigned long long &ttyNr)
{
    char path[NAME_MAX + 8];
    if (std::snprintf(path, sizeof path, "%s/stat", pid) >= int(sizeof path))
        return false;
    const FileDescriptor file(::openat(procFd, path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file)
        return false;
    std::array<char, 1024> stat{};
    ssize_t size = 0;
    do {
        size = ::read(file.get(), stat.data(), stat.size() - 1);
    } while (size < 0 && errno == EINTR);
    if (size <= 0)
        return false;
    stat[std::size_t(size)] = '\0';
    // After the command name in parentheses, which may hold anything:
    // state ppid pgrp session tty_nr ...
    const char *field = std::strrchr(stat.data(), ')');
    if (!field)
        return false;
    for (int skipped = 0; skipped < 5; ++skipped) {
        field = std::strchr(field, ' ');
        if (!field)
            return false;
        ++field;
    }
    char *end = nullptr;
    errno = 0;
    ttyNr = std::strtoull(field, &end, 10);
    return end != field && (*end == ' ' || *end == '\0') && errno == 0;
}

// Whether the terminal st is some session's controlling terminal, as far as
// this process's /proc can tell.
Session sessionOf(const struct stat &st, const QByteArray &proc, const QList<QByteArrayList> &mounted)
{
    if (procHidesProcesses(mounted, proc))
        return Session::CannotTell;
    // This process as /proc numbers it: a /proc of another pid namespace does not show it.
    char self[32];
    const ssize_t selfSize = ::readlink((proc + "/self").constData(), self, sizeof self - 1);
    if (selfSize <= 0)
        return Session::CannotTell;
    const QByteArrayView selfName(self, selfSize);
    // Pseudo-terminals of another devpts instance repeat this one's numbers.
    const bool instanced = isDevptsInstance(mounted, st.st_dev);

    Directory dir(proc.constData());
    if (!dir)
        return Session::CannotTell;
    Session found = Session::CannotTell;
    bool sawSelf = false;
    while (const char *entry = dir.next()) {
        const QByteArrayView name(entry);
        if (name.isEmpty() || name.front() < '1' || name.front() > '9')
            continue;
        sawSelf = sawSelf || name == selfName;
        unsigned long long ttyNr = 0;
        if (!controllingTerminal(dir.fd(), entry, ttyNr) || !sameTty(ttyNr, st.st_rdev))
            continue;
        if (instanced && terminalOnOtherInstance(dir.fd(), name.toByteArray(), st.st_rdev, st.st_dev))
            continue;
        found = Session::Found;
        break;
    }
    if (found == Session::Found)
        return found;
    return sawSelf ? Session::None : Session::CannotTell;
}

// Whether this process runs in a pid namespace other than the first: its
// /proc then shows only the namespace's sessions, never those outside.
bool inPrivatePidNamespace(const QByteArray &proc)
{
    // NSpid lists this process's pid in each namespace from /proc's own down.
    for (const QByteArray &line : readSmallFile(proc + "/self/status").split('\n')) {
        if (line.startsWith("NSpid:") && line.mid(6).simplified().split(' ').size() > 1)
            return true;
    }
    struct stat ns{};
    return ::stat((proc + "/self/ns/pid").constData(), &ns) != 0 || ns.st_ino != InitialPidNamespace;
}

// Why no pseudo-terminal at all can be shown to be free, with /proc there:
// sessions outside what it shows (another pid namespace's, other users'
// where it hides them) could have any of them.
Refusal everyPseudoTerminalRefused(const QByteArray &proc, const QList<QByteArrayList> &mounted)
{
    if (inPrivatePidNamespace(proc))
        return Refusal::PidNamespace;
    if (procHidesProcesses(mounted, proc))
        return Refusal::SessionTerminal;
    return Refusal::None;
}

// Whether /proc is there and shows this process: the open goes through
// /proc/self/fd, and the checks for sessions through the rest of it.
bool procShowsThisProcess(const QByteArray &proc)
{
    struct stat fds{};
    return ::stat((proc + "/self/fd").constData(), &fds) == 0 && S_ISDIR(fds.st_mode);
}

// The device numbers of the lines the kernel lists as its consoles; tty0
// stands for the virtual console in front, which it names in turn.
QList<dev_t> kernelConsoles(const QByteArray &sysfs)
{
    QList<dev_t> numbers;
    const QByteArray ttys = sysfs + "/class/tty/";
    QByteArrayList names = readSmallFile(ttys + "console/active").simplified().split(' ');
    QByteArrayList seen;
    for (qsizetype i = 0; i < names.size() && i < 64; ++i) {
        const QByteArray name = names.at(i);
        if (name.isEmpty() || name.startsWith('.') || name.contains('/') || seen.contains(name))
            continue;
        seen.append(name);
        const QByteArray active = readSmallFile(ttys + name + "/active").simplified();
        if (!active.isEmpty())
            names.append(active.split(' '));
        const QByteArrayList number = readSmallFile(ttys + name + "/dev").trimmed().split(':');
        bool majorOk = false;
        bool minorOk = false;
        const unsigned devMajor = number.value(0).toUInt(&majorOk);
        const unsigned devMinor = number.value(1).toUInt(&minorOk);
        if (number.size() == 2 && majorOk && minorOk)
            numbers.append(makedev(devMajor, devMinor));
    }
    return numbers;
}

} // namespace

OpenFailure pseudoTerminalsRefused(const QByteArray &proc)
{
    OpenFailure why;
    if (!procShowsThisProcess(proc)) {
        why.kind = OpenError::NoProc;
    } else if (const Refusal rule = everyPseudoTerminalRefused(proc, mountInfo(proc)); rule != Refusal::None) {
        why.kind = OpenError::NotAModemLine;
        why.refusal = rule;
    }
    return why;
}

bool isPseudoTerminalSlave(dev_t rdev)
{
    return major(rdev) >= FirstPtySlaveMajor && major(rdev) <= LastPtySlaveMajor;
}

OpenFailure judgeModemLine(const struct stat &st, const QByteArray &sysfs, const QByteArray &proc)
{
    const auto refuse = [](Refusal rule) {
        OpenFailure why;
        why.kind = OpenError::NotAModemLine;
        why.refusal = rule;
        return why;
    };
    if (!S_ISCHR(st.st_mode)) {
        OpenFailure why;
        why.kind = OpenError::NotATerminal;
        why.errnoValue = S_ISDIR(st.st_mode) ? EISDIR : ENOTTY;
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
    if (kernelConsoles(sysfs).contains(st.st_rdev))
        return refuse(Refusal::KernelConsole);
    if (!procShowsThisProcess(proc)) {
        OpenFailure why;
        why.kind = OpenError::NoProc;
        return why;
    }
    if (isPseudoTerminalSlave(st.st_rdev)) {
        const QList<QByteArrayList> mounted = mountInfo(proc);
        if (const Refusal rule = everyPseudoTerminalRefused(proc, mounted); rule != Refusal::None)
            return refuse(rule);
        return sessionOf(st, proc, mounted) == Session::None ? OpenFailure{} : refuse(Refusal::SessionTerminal);
    }

    // sysfs lists every character device by number, whatever its name in
    // /dev (a link, a bind mount, a node made by hand).
    const QByteArray entry = sysfs + "/dev/char/" + QByteArray::number(devMajor) + ':' + QByteArray::number(devMinor);
    char target[PATH_MAX];
    const ssize_t size = ::readlink((entry + "/subsystem").constData(), target, sizeof target);
    if (size <= 0)
        return refuse(Refusal::Unvouched);
    if (!QByteArrayView(target, size).endsWith("/tty")) {
        OpenFailure why;
        why.kind = OpenError::NotATerminal;
        why.errnoValue = ENOTTY;
        return why;
    }
    struct stat device{};
    if (::stat((entry + "/device").constData(), &device) != 0)
        return refuse(Refusal::NoSerialHardware);
    // A getty's line. Where /proc cannot show every session, a serial line
    // is still taken: hardware lines belong to the group dialout, which a
    // getty's line leaves for root and tty.
    if (sessionOf(st, proc, mountInfo(proc)) == Session::Found)
        return refuse(Refusal::SessionTerminal);
    return {};
}

} // namespace dial
